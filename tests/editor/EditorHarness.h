#pragma once

#include "editor/CentralComponents.h"
#include "editor/PluginEditor.h"
#include "editor/gui/ClipIndicator.h"
#include "editor/gui/HorizontalMeter.h"
#include "engine/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TestSupport
{
// Opens the processor's editor as a plug-in wrapper does (createEditorIfNeeded) and closes it the
// same way: the processor is told first, then the editor is deleted.
class OpenEditor
{
public:
    explicit OpenEditor (EqAudioProcessor& processor);
    ~OpenEditor();

    void close();
    bool isOpen() const noexcept { return editor != nullptr; }

    EqAudioProcessorEditor& operator*() const noexcept { return *editor; }
    EqAudioProcessorEditor* operator->() const noexcept { return editor.get(); }

private:
    EqAudioProcessor& processor;
    std::unique_ptr<EqAudioProcessorEditor> editor;
};

// The editor's children, found by what they are rather than where they sit in the child list: meters and
// lamps by type and side, labels by the meter they are attached to, the resize button by its name.
struct EditorParts
{
    explicit EditorParts (juce::Component& editor);

    CentralComponents* centralPanel = nullptr;
    Gui::HorizontalMeter* inputMeter = nullptr;
    Gui::HorizontalMeter* outputMeter = nullptr;
    Gui::clipIndicator* inputClip = nullptr;
    Gui::clipIndicator* outputClip = nullptr;
    juce::Label* inputMeterLabel = nullptr;
    juce::Label* outputMeterLabel = nullptr;
    juce::Button* resizeButton = nullptr;

    bool complete() const noexcept;
};

// A mouse event of the main mouse at a position in the component's own coordinates.
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                               juce::ModifierKeys modifiers = {});

// Renders a component and its children into a fresh image, as the screen would show it.
juce::Image snapshotOf (juce::Component& component);
} // namespace TestSupport
