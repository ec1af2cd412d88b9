/*
 * Loads both embedded switch images once, at construction, and paints the one matching the toggle
 * state, stretched over the button's bounds.
 */
#include "editor/EngageButton.h"

#include <BinaryData.h>

EngageButton::EngageButton()
    : juce::Button ("engage")
{
    onImage =
        juce::ImageFileFormat::loadFrom (BinaryData::engage_on_png, (size_t) BinaryData::engage_on_pngSize);
    offImage =
        juce::ImageFileFormat::loadFrom (BinaryData::engage_off_png, (size_t) BinaryData::engage_off_pngSize);
    setClickingTogglesState (true);
}

EngageButton::~EngageButton() = default;

void EngageButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& image = getToggleState() ? onImage : offImage;

    // An image that did not decode leaves the button unpainted.
    if (image.isNull())
        return;

    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
