#include "tests/editor/support/HeadlessWindow.h"

namespace
{
// A window-system peer that exists only in memory: it keeps its bounds and whether it is shown, and ignores
// every other request that a real window would pass on to the system.
class HeadlessPeer : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& owner, int windowStyleFlags)
        : juce::ComponentPeer (owner, windowStyleFlags)
        , bounds (owner.getBounds())
    {
    }

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool shouldBeVisible) override { visible = shouldBeVisible; }
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        bounds = newBounds;
        handleMovedOrResized();
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> position) override
    {
        return position + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal (juce::Point<float> position) override
    {
        return position - bounds.getPosition().toFloat();
    }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
#if JUCE_MAJOR_VERSION >= 8
    // JUCE 8 asks the peer itself whether its window is on screen; JUCE 7 peers have no such question.
    bool isShowing() const override
    {
        return visible;
    }
#endif
    void setFullScreen (bool) override
    {
    }
    bool isFullScreen() const override
    {
        return false;
    }
    void setIcon (const juce::Image&) override
    {
    }
    bool contains (juce::Point<int> position, bool) const override
    {
        return bounds.withZeroOrigin().contains (position);
    }
    OptionalBorderSize getFrameSizeIfPresent() const override
    {
        return OptionalBorderSize{ juce::BorderSize<int>() };
    }
    juce::BorderSize<int> getFrameSize() const override
    {
        return {};
    }
    bool setAlwaysOnTop (bool) override
    {
        return false;
    }
    void toFront (bool) override
    {
    }
    void toBehind (juce::ComponentPeer*) override
    {
    }
    bool isFocused() const override
    {
        return false;
    }
    void grabFocus() override
    {
    }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override
    {
    }
    void repaint (const juce::Rectangle<int>&) override
    {
    }
    void performAnyPendingRepaintsNow() override
    {
    }
    void setAlpha (float) override
    {
    }
    juce::StringArray getAvailableRenderingEngines() override
    {
        return { "Headless" };
    }

private:
    juce::Rectangle<int> bounds;
    bool visible = false;
};
} // namespace

HeadlessWindow::HeadlessWindow (juce::Component& content)
{
    setBounds (content.getBounds().withZeroOrigin());
    content.setTopLeftPosition (0, 0);
    addAndMakeVisible (content);
    setVisible (true);
    addToDesktop (0);
}

HeadlessWindow::~HeadlessWindow()
{
    // Never leave the shared mouse source holding a button for the tests that follow.
    if (heldModifiers.isAnyMouseButtonDown())
        release();

    removeFromDesktop();
}

juce::ComponentPeer* HeadlessWindow::createNewPeer (int styleFlags, void*)
{
    return new HeadlessPeer (*this, styleFlags); // the component takes ownership, as of any peer
}

void HeadlessWindow::press (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    heldModifiers = modifiers;
    send (position, heldModifiers);
}

void HeadlessWindow::dragTo (juce::Point<float> position)
{
    send (position, heldModifiers);
}

void HeadlessWindow::release()
{
    send (lastPosition, {});
    heldModifiers = {};
}

void HeadlessWindow::send (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    lastPosition = position;

    // A platform's event loop publishes the keyboard modifiers before it hands the event over; the events
    // that reach the components take their keys from there.
    juce::ModifierKeys::currentModifiers = modifiers;

    if (auto* peer = getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}
