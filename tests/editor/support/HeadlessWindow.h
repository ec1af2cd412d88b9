#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A top-level window for tests, made without a display: its peer is a stand-in that only keeps the
// window's bounds. Presses, drags and releases sent through it go the way a host window's do, through
// juce::ComponentPeer::handleMouseEvent and the framework's real mouse input source, so the components
// under the pointer get their events from the framework and juce::Component::isMouseButtonDown sees
// the held button.
class HeadlessWindow : public juce::Component
{
public:
    // Shows `content` as the window's only child, filling the window at the content's current size.
    explicit HeadlessWindow (juce::Component& content);
    ~HeadlessWindow() override;

    // Positions are in the window's (and so the content's) coordinates.
    void press (juce::Point<float> position,
                juce::ModifierKeys modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    void dragTo (juce::Point<float> position);
    void release();

private:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;
    void send (juce::Point<float> position, juce::ModifierKeys modifiers);

    juce::ModifierKeys heldModifiers;
    juce::Point<float> lastPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeadlessWindow)
};
