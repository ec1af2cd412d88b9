/*
 * Sets up the processor with stereo input and output buses by default, the parameter tree with its
 * preset-name and version properties, the preset manager, and cached pointers to the raw parameter
 * values. Both process entry points funnel into processAudio and differ only in the bypass flag.
 * The rest gives the host fixed answers: one unnamed program, no MIDI, a 600-second tail, and
 * which mono and stereo layouts are accepted.
 */
#include "engine/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "engine/ParameterIds.h"

EqAudioProcessor::EqAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "ReverseQuellos", buildParameterLayout())
{
    // A ValueTree copy shares the same underlying tree, so these properties land in apvts.state
    // itself.
    auto state = apvts.state;
    state.setProperty (Service::PresetManager::presetNameProperty, "Default", nullptr);
    state.setProperty ("version", "1.0.0", nullptr);

    // Created after the properties are set, so the manager's currentPreset refers to the
    // presetName property already holding "Default".
    presetManager = std::make_unique<Service::PresetManager> (apvts);

    // Looking the IDs up once here spares every later read a search by name.
    reverseMixValue = apvts.getRawParameterValue (ParameterIds::reverseMix);
    inputGainValue = apvts.getRawParameterValue (ParameterIds::inputGain);
    outputGainValue = apvts.getRawParameterValue (ParameterIds::outputGain);
    engagedValue = apvts.getRawParameterValue (ParameterIds::engaged);
}

EqAudioProcessor::~EqAudioProcessor() = default;

const juce::String EqAudioProcessor::getName() const
{
    return "Torvane Quellos";
}

void EqAudioProcessor::releaseResources()
{
    // Every buffer stays allocated until the next prepareToPlay or destruction.
}

void EqAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processAudio (buffer, false);
}

void EqAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processAudio (buffer, true);
}

double EqAudioProcessor::getTailLengthSeconds() const
{
    return 600.0;
}

bool EqAudioProcessor::acceptsMidi() const
{
    return false;
}

bool EqAudioProcessor::producesMidi() const
{
    return false;
}

bool EqAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* EqAudioProcessor::createEditor()
{
    // The editor also gets apvts so it can store its size in the state tree.
    return new EqAudioProcessorEditor (*this, apvts);
}

bool EqAudioProcessor::hasEditor() const
{
    return true;
}

int EqAudioProcessor::getNumPrograms()
{
    return 1;
}

int EqAudioProcessor::getCurrentProgram()
{
    return 0;
}

void EqAudioProcessor::setCurrentProgram (int)
{
}

const juce::String EqAudioProcessor::getProgramName (int)
{
    return {};
}

void EqAudioProcessor::changeProgramName (int, const juce::String&)
{
}

// Mono to mono, mono to stereo and stereo to stereo; nothing else, and never stereo folded to mono.
bool EqAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    if (out != mono && out != stereo)
        return false;

    if (in != mono && in != stereo)
        return false;

    // Of the four mono and stereo pairs, only stereo in with mono out is refused.
    return !(in == stereo && out == mono);
}

// The framework's wrappers create every instance through this function.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EqAudioProcessor();
}
