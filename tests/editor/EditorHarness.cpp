/*
 * Opens and closes the processor's editor the way a plug-in wrapper does, and finds the editor's
 * children by type for the tests. OpenEditor owns the editor it gets from createEditorIfNeeded
 * and, when closing, tells the processor through editorBeingDeleted before deleting it, so the
 * processor never keeps a pointer to a freed editor. EditorParts walks the child list twice: first
 * to sort out the panel, meters, lamps and resize button, then to find the labels attached to the
 * meters found in that first pass. mouseEventAt and snapshotOf build synthetic presses and
 * renderings.
 */
#include "tests/editor/EditorHarness.h"

namespace TestSupport
{
OpenEditor::OpenEditor (EqAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    auto* created = processor.createEditorIfNeeded();
    // The dynamic_cast gives null when the created editor is of another type, and the unique_ptr
    // then owns nothing.
    editor.reset (dynamic_cast<EqAudioProcessorEditor*> (created));

    // An editor of the wrong type is handed back and deleted here, so isOpen reports false and
    // nothing leaks.
    if (editor == nullptr && created != nullptr)
    {
        processor.editorBeingDeleted (created);
        delete created;
    }
}

OpenEditor::~OpenEditor()
{
    // close returns early once the editor is gone, so an explicit close before destruction
    // notifies the processor only once.
    close();
}

void OpenEditor::close()
{
    if (editor == nullptr)
        return;

    // The processor is told while the pointer is still valid, before the editor is freed.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

EditorParts::EditorParts (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
    {
        // The first meter or lamp found fills the input slot and the second fills the output slot;
        // any later one overwrites the output slot.
        if (auto* panel = dynamic_cast<CentralComponents*> (child))
            centralPanel = panel;
        else if (auto* lamp = dynamic_cast<Gui::clipIndicator*> (child))
            (inputClip == nullptr ? inputClip : outputClip) = lamp;
        else if (auto* meter = dynamic_cast<Gui::HorizontalMeter*> (child))
            (inputMeter == nullptr ? inputMeter : outputMeter) = meter;
        else if (auto* button = dynamic_cast<juce::Button*> (child);
                 button != nullptr && button->getName() == "ResizeButton")
            resizeButton = button;
    }

    // The input pair is the one on the left.
    if (inputMeter != nullptr && outputMeter != nullptr && outputMeter->getX() < inputMeter->getX())
        std::swap (inputMeter, outputMeter);

    // The lamps are ordered by their own x, separately from the meters.
    if (inputClip != nullptr && outputClip != nullptr && outputClip->getX() < inputClip->getX())
        std::swap (inputClip, outputClip);

    // Runs after the swaps, because labels are matched by the meter pointers as they stand at that
    // point.
    for (auto* child : editor.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            if (label->getAttachedComponent() == inputMeter)
                inputMeterLabel = label;
            else if (label->getAttachedComponent() == outputMeter)
                outputMeterLabel = label;
        }
    }
}

// True only when all eight pointers were found; tests assert this before dereferencing any of
// them.
bool EditorParts::complete() const noexcept
{
    return centralPanel != nullptr && inputMeter != nullptr && outputMeter != nullptr &&
           inputClip != nullptr && outputClip != nullptr && inputMeterLabel != nullptr &&
           outputMeterLabel != nullptr && resizeButton != nullptr;
}

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                               juce::ModifierKeys modifiers)
{
    // One timestamp serves as both the event time and the mouse-down time.
    const auto now = juce::Time::getCurrentTime();

    // The event component and the originator are the same, so position is in the component's own
    // coordinates; the mouse-down position equals it, with one click and no drag.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             1,
             false };
}

juce::Image snapshotOf (juce::Component& component)
{
    // The snapshot covers the local bounds from the origin, so it always starts at (0, 0) whatever
    // the component's position in its parent.
    return component.createComponentSnapshot (component.getLocalBounds());
}
} // namespace TestSupport
