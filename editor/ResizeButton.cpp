#include "editor/PluginEditor.h"

EqAudioProcessorEditor::ResizeButton::ResizeButton (const void* normalData, int normalSize,
                                                    const void* hoverData, int hoverSize)
    : juce::Button ("ResizeButton")
    , normalImage (juce::ImageFileFormat::loadFrom (normalData, static_cast<size_t> (normalSize)))
    , hoverImage (juce::ImageFileFormat::loadFrom (hoverData, static_cast<size_t> (hoverSize)))
{
}

EqAudioProcessorEditor::ResizeButton::~ResizeButton() = default;

// The hover state is tracked here rather than by the button's own over/down state, so the hover image
// also shows while the button is held down.
void EqAudioProcessorEditor::ResizeButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void EqAudioProcessorEditor::ResizeButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void EqAudioProcessorEditor::ResizeButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& image = hovered ? hoverImage : normalImage;

    if (image.isNull())
        return;

    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
