#include "editor/CentralComponents.h"

#include "editor/DesignGrid.h"
#include "engine/ParameterIds.h"
#include "engine/PluginProcessor.h"

namespace
{
// How far around a small knob a press on the bare panel still reaches it, in pixels at every size.
constexpr int pressMargin = 10;
} // namespace

CentralComponents::CentralComponents (const void* mainKnobData, int mainKnobSize, EqAudioProcessor& processor,
                                      juce::AudioProcessorValueTreeState& state, const void* gainKnobData,
                                      int gainKnobSize)
    : valueTreeState (state)
    , mixKnob (mainKnobData, mainKnobSize, &mainLabel, &mixLabel)
    , inGainKnob (gainKnobData, gainKnobSize, &inGainLabel, nullptr)
    , outGainKnob (gainKnobData, gainKnobSize, &outGainLabel, nullptr)
{
    scale = processor.uiScale.load();

    // The IDs come before the attachments: an attachment's first update already writes the label texts,
    // which the knob chooses by its ID.
    mixKnob.parameterID = ParameterIds::reverseMix;
    inGainKnob.parameterID = ParameterIds::inputGain;
    outGainKnob.parameterID = ParameterIds::outputGain;

    inGainKnob.isSmall = true;
    outGainKnob.isSmall = true;

    mixKnob.onResetToDefault = [this] { setEngaged (false); };
    mixKnob.onUserValueChange = [this] (double oldValue, double newValue)
    {
        if (newValue > oldValue)
            setEngaged (true);
    };

    addAndMakeVisible (mixKnob);
    addAndMakeVisible (inGainKnob);
    addAndMakeVisible (outGainKnob);
    addAndMakeVisible (engageButton);

    mixAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        valueTreeState, ParameterIds::reverseMix, mixKnob);
    inGainAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        valueTreeState, ParameterIds::inputGain, inGainKnob);
    outGainAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        valueTreeState, ParameterIds::outputGain, outGainKnob);

    // After the attachments, which set the parameters' defaults as return values: every knob goes back to
    // 0.0 on a double-click or a press with Alt alone.
    for (auto* knob : { &mixKnob, &inGainKnob, &outGainKnob })
        knob->setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);

    engagedAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        valueTreeState, ParameterIds::engaged, engageButton);

    addAndMakeVisible (mainLabel);
    addAndMakeVisible (mixLabel);
    addAndMakeVisible (inGainLabel);
    addAndMakeVisible (outGainLabel);

    inGainLabel.setJustificationType (juce::Justification::centred);
    outGainLabel.setJustificationType (juce::Justification::centred);
    mainLabel.setJustificationType (juce::Justification::centredBottom);
    mixLabel.setJustificationType (juce::Justification::centred);

    mainLabel.setLookAndFeel (&dialTextLookAndFeel);
    mixLabel.setLookAndFeel (&dialTextLookAndFeel);

    // No mouse button is held and no wheel turns now, so these only fill the labels.
    mixKnob.valueChanged();
    inGainKnob.valueChanged();
    outGainKnob.valueChanged();
}

CentralComponents::~CentralComponents()
{
    mainLabel.setLookAndFeel (nullptr);
    mixLabel.setLookAndFeel (nullptr);

    engagedAttachment.reset();
    inGainAttachment.reset();
    outGainAttachment.reset();
    mixAttachment.reset();
}

void CentralComponents::setEngaged (bool shouldBeEngaged)
{
    auto* parameter = valueTreeState.getParameter (ParameterIds::engaged);

    if (parameter == nullptr)
        return;

    const auto isEngaged = parameter->getValue() > 0.5f;

    if (isEngaged == shouldBeEngaged)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (shouldBeEngaged ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

void CentralComponents::setDesignBounds (juce::Component& child, juce::Rectangle<float> designArea)
{
    child.setBounds (DesignGrid::toWindow (designArea, *this));
}

void CentralComponents::styleDialLabel (juce::Label& label, float pointHeight, float horizontalScale,
                                        float designBaseline, float k)
{
#if JUCE_MAJOR_VERSION >= 8
    label.setFont (juce::Font (juce::FontOptions ("Impact", "Regular", 10.0f)
                                   .withPointHeight (pointHeight * k)
                                   .withHorizontalScale (horizontalScale)));
#else
    label.setFont (juce::Font ("Impact", "Regular", 10.0f)
                       .withPointHeight (pointHeight * k)
                       .withHorizontalScale (horizontalScale));
#endif

    // The baseline in the label's own coordinates, from the label's top edge as just placed.
    auto& labelProperties = label.getProperties();
    labelProperties.set ("baseline", (double) (designBaseline * k - (float) label.getY()));
    labelProperties.set ("shadowDistance", (double) (k * 4.0f));

    // The look-and-feel reads the properties when the label paints; setting them repaints nothing.
    label.repaint();
}

void CentralComponents::resized()
{
    setDesignBounds (mixKnob, { 242.0f, 254.0f, 496.0f, 500.0f });
    setDesignBounds (engageButton, { 438.0f, 745.0f, 105.0f, 66.0f });
    setDesignBounds (mainLabel, { 392.0f, 455.0f, 196.0f, 64.0f });
    setDesignBounds (mixLabel, { 392.0f, 518.0f, 196.0f, 40.0f });

    const auto k = (float) getWidth() / (float) DesignGrid::designSize;
    styleDialLabel (mainLabel, 47.3f, 0.9f, 507.2f, k);
    styleDialLabel (mixLabel, 29.2f, 0.94f, 546.6f, k);

    // The gain labels' text follows the UI scale rather than the panel's size.
    const auto gainFontHeight = (float) (15.0 * scale);
#if JUCE_MAJOR_VERSION >= 8
    const juce::Font gainFont (
        juce::FontOptions (gainFontHeight).withMetricsKind (juce::TypefaceMetricsKind::legacy));
#else
    const juce::Font gainFont (gainFontHeight);
#endif

    setDesignBounds (inGainKnob, { 316.0f, 97.0f, 55.0f, 55.0f });
    setDesignBounds (inGainLabel, { 309.0f, 151.0f, 69.0f, 30.0f });
    inGainLabel.setFont (gainFont);

    setDesignBounds (outGainKnob, { 614.0f, 97.0f, 55.0f, 55.0f });
    setDesignBounds (outGainLabel, { 607.0f, 151.0f, 69.0f, 30.0f });
    outGainLabel.setFont (gainFont);

    inGainLabel.toBack();
    outGainLabel.toBack();
}

void CentralComponents::mouseDown (const juce::MouseEvent& e)
{
    // A press on the bare panel close to a small knob still reaches it: only the uncovered ring around the
    // knob is widened, since a press on any child goes to that child directly.
    const juce::Point<int> position (e.x, e.y);
    forwardedPressTarget = nullptr;

    for (auto* knob : { &inGainKnob, &outGainKnob })
    {
        if (knob->getBounds().expanded (pressMargin).contains (position))
        {
            forwardedPressTarget = knob;
            knob->mouseDown (e.getEventRelativeTo (knob));
            return;
        }
    }
}

void CentralComponents::mouseUp (const juce::MouseEvent& e)
{
    // The release of a forwarded press ends the knob's press as well, closing the change gesture that the
    // press opened for its parameter.
    if (auto* knob = forwardedPressTarget.getComponent())
    {
        forwardedPressTarget = nullptr;
        knob->mouseUp (e.getEventRelativeTo (knob));
    }
}
