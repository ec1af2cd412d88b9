#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse events as the framework builds them, from the main mouse input source, for calling a component's
// mouse handlers directly.
namespace MouseEvents
{
inline const juce::ModifierKeys leftButton{ juce::ModifierKeys::leftButtonModifier };

inline juce::ModifierKeys leftButtonWith (int keyFlags)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | keyFlags);
}

// An event on `target` at `position` in its own coordinates. Every event gets its own time stamp, since a
// slider ignores a wheel event with the same time as the previous one.
inline juce::MouseEvent on (juce::Component& target, juce::Point<float> position,
                            juce::ModifierKeys modifiers, int numberOfClicks = 1)
{
    static juce::int64 lastMillis = juce::Time::currentTimeMillis();
    const juce::Time time (++lastMillis);

    return juce::MouseEvent (
        juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &target, &target, time, position, time, numberOfClicks, false);
}

inline juce::MouseEvent atCentre (juce::Component& target, juce::ModifierKeys modifiers,
                                  int numberOfClicks = 1)
{
    return on (target, target.getLocalBounds().getCentre().toFloat(), modifiers, numberOfClicks);
}

// A vertical wheel turn: positive is up.
inline juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}
} // namespace MouseEvents
