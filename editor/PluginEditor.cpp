#include "editor/PluginEditor.h"

#include "editor/BackgroundLayout.h"
#include "editor/DesignGrid.h"
#include "engine/PluginProcessor.h"

#include <BinaryData.h>

namespace
{
// Meters and lamps in design units: each lamp sits just above its meter.
const juce::Rectangle<float> inputMeterArea{ 300.5f, 114.0f, 4.0f, 34.5f };
const juce::Rectangle<float> inputClipArea{ 300.5f, 103.0f, 4.0f, 5.0f };
const juce::Rectangle<float> outputMeterArea{ 677.5f, 114.0f, 4.0f, 34.5f };
const juce::Rectangle<float> outputClipArea{ 677.5f, 103.0f, 4.0f, 5.0f };

constexpr int meterIntervalMs = 10;
const juce::Colour glowColour{ 0x99fce1b3 };

// The window side for a scale: the product in double, truncated toward zero.
int scaledSide (int base, double scale) noexcept
{
    return static_cast<int> (base * scale);
}

// 1.0 steps to 0.75, 0.75 to 0.5 and 0.5 back to 1.0; anything else (NaN too) joins the cycle by the
// same thresholds.
double nextScale (double current) noexcept
{
    if (current > 0.875)
        return 0.75;

    if (current > 0.625)
        return 0.5;

    return 1.0;
}
} // namespace

EqAudioProcessorEditor::EqAudioProcessorEditor (EqAudioProcessor& owner,
                                                juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (owner)
    , centralPanel (BinaryData::main_knob_png, BinaryData::main_knob_pngSize, owner, state,
                    BinaryData::gain_knob_png, BinaryData::gain_knob_pngSize)
    , valueTreeState (state)
    , audioProcessor (owner)
    , resizeButton (BinaryData::resize_png, BinaryData::resize_pngSize, BinaryData::resize_hover_png,
                    BinaryData::resize_hover_pngSize)
{
    scale = audioProcessor.uiScale.load();

    startTimer (meterIntervalMs);

    // Attaching a label puts it into this window right in front of its meter.
    addAndMakeVisible (inputMeter);
    inputMeterLabel.attachToComponent (&inputMeter, true);
    addAndMakeVisible (outputMeter);
    outputMeterLabel.attachToComponent (&outputMeter, true);

    addAndMakeVisible (inputClip);
    addAndMakeVisible (outputClip);
    addAndMakeVisible (centralPanel);

    resizeButton.addListener (this);
    addAndMakeVisible (resizeButton);

    setSize (scaledSide (baseWidth, scale), scaledSide (baseHeight, scale));
}

EqAudioProcessorEditor::~EqAudioProcessorEditor()
{
    // No meter feed may reach a member that is already gone.
    stopTimer();
    resizeButton.removeListener (this);
}

void EqAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto layout = BackgroundLayout::forWindow (getWidth(), getHeight());

    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    juce::Graphics::ScopedSaveState savedState (g);
    g.setColour (juce::Colour (0xffffffff));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The artwork comes from the image cache, keyed by the embedded array, so a paint decodes only on a
    // miss. An image that does not decode is skipped.
    const auto drawImage = [&g] (const void* data, int size, juce::Rectangle<float> target)
    {
        const auto image = juce::ImageCache::getFromMemory (data, size);

        if (image.isValid())
            g.drawImage (image, target, juce::RectanglePlacement::stretchToFit);
    };

    drawImage (BinaryData::background_png, BinaryData::background_pngSize, layout.background);
    drawImage (BinaryData::main_plate_png, BinaryData::main_plate_pngSize, layout.mainPlate);

    for (const auto& glowArea : { layout.inputGlow, layout.outputGlow })
    {
        juce::Graphics::ScopedSaveState glowState (g);
        juce::Path ellipse;
        ellipse.addEllipse (glowArea);
        juce::DropShadow (glowColour, layout.glowRadius, {}).drawForPath (g, ellipse);
    }

    drawImage (BinaryData::gain_plate_png, BinaryData::gain_plate_pngSize, layout.inputGainPlate);
    drawImage (BinaryData::gain_plate_png, BinaryData::gain_plate_pngSize, layout.outputGainPlate);
}

void EqAudioProcessorEditor::resized()
{
    centralPanel.setBounds (0, 0, getWidth(), getHeight());

    inputMeter.setBounds (DesignGrid::toWindow (inputMeterArea, *this));
    inputClip.setBounds (DesignGrid::toWindow (inputClipArea, *this));
    outputMeter.setBounds (DesignGrid::toWindow (outputMeterArea, *this));
    outputClip.setBounds (DesignGrid::toWindow (outputClipArea, *this));

    // (914, 921.5, 56, 55) in design units, as fractions of the window.
    resizeButton.setBoundsRelative (0.93265307f, 0.9403061f, 0.057142857f, 0.05612245f);

    centralPanel.toBack();
}

void EqAudioProcessorEditor::timerCallback()
{
    const auto inputLevel = audioProcessor.inputLevelDb.load();
    const auto outputLevel = audioProcessor.outputLevelDb.load();

    inputMeter.level = inputLevel;
    inputClip.setClip (inputLevel);
    outputMeter.level = outputLevel;
    outputClip.setClip (outputLevel);

    inputMeter.repaint();
    inputClip.repaint();
    outputMeter.repaint();
    outputClip.repaint();
}

void EqAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button != &resizeButton)
        return;

    scale = nextScale (scale);

    // Not an undoable edit: the size only travels with the host project's state.
    valueTreeState.state.setProperty ("size", scale, nullptr);

    applyScale();
}

void EqAudioProcessorEditor::applyScale()
{
    audioProcessor.uiScale.store (scale);
    centralPanel.scale = scale;

    setBounds (getX(), getY(), scaledSide (baseWidth, scale), scaledSide (baseHeight, scale));

    // A size that did not change triggers no layout of its own.
    resized();
    repaint();
}
