#pragma once

#include "engine/PresetManager.h"
#include "engine/ReverseEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// The plug-in's audio processor and the root object of every instance. It owns the parameter state, and
// hands the host its fixed answers: name, tail, MIDI, programs and the accepted bus layouts.
class EqAudioProcessor : public juce::AudioProcessor
{
public:
    EqAudioProcessor();
    ~EqAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout();

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The process core that processBlock and processBlockBypassed share.
    void processAudio (juce::AudioBuffer<float>& buffer, bool bypassed);

    // Turns one block's RMS into the published level in dB: rises show at once, falls glide.
    static void updateLevelMeter (int numSamples, juce::SmoothedValue<float>& meter,
                                  std::atomic<float>& level, float rms) noexcept;

    float getInputLevelDb() const noexcept { return inputLevelDb.load(); }
    float getOutputLevelDb() const noexcept { return outputLevelDb.load(); }

    juce::AudioProcessorValueTreeState apvts;
    std::atomic<double> uiScale{ 0.75 };
    std::unique_ptr<Service::PresetManager> presetManager;

    std::atomic<float>* reverseMixValue = nullptr;
    std::atomic<float>* inputGainValue = nullptr;
    std::atomic<float>* outputGainValue = nullptr;
    std::atomic<float>* engagedValue = nullptr;

    ReverseEngine engine;
    double hostTempo = 80.0;
    juce::SmoothedValue<float> inputMeterSmoother{ 0.0f };
    juce::SmoothedValue<float> outputMeterSmoother{ 0.0f };
    std::atomic<float> inputLevelDb{ -100.0f };
    std::atomic<float> outputLevelDb{ -100.0f };

    // True while a restored UI scale waits for the message thread to hand it to the open editor.
    bool isScaleHandOverPending() const noexcept { return scaleHandOver.isUpdatePending(); }

private:
    // Hands the UI scale to the open editor, if there is one; message thread only.
    void applyScaleToOpenEditor();

    // Carries a scale restored on another thread over to the message thread; a hand-over still pending
    // when the processor goes is cancelled with it.
    struct ScaleHandOver final : public juce::AsyncUpdater
    {
        explicit ScaleHandOver (EqAudioProcessor& owner)
            : processor (owner)
        {
        }
        ~ScaleHandOver() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { processor.applyScaleToOpenEditor(); }

        EqAudioProcessor& processor;
    };

    ScaleHandOver scaleHandOver{ *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqAudioProcessor)
};
