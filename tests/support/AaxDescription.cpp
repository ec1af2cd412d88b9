/*
 * Builds the description a host would get from the framework's AAX wrapper, using the plug-in's
 * build-time macros and one temporary processor made through createPluginFilter. fourCharCode
 * turns a packed integer code into four characters, top byte first. describe fills in the identity
 * and flags from the macros and asks the processor about its editor and MIDI. It then records each
 * mono or stereo input and output pair that the processor accepts as a one-input, one-output
 * layout.
 */
#include "tests/support/AaxDescription.h"

#include <memory>

namespace AaxDescription
{
juce::String fourCharCode (int code)
{
    // Unsigned, so each right shift brings in zeros rather than copies of the sign bit.
    const auto value = static_cast<juce::uint32> (code);
    juce::String text;

    // Shifts of 24, 16, 8 and 0 give big-endian order: the top byte becomes the first character
    // and the bottom byte the last.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char> ((value >> shift) & 0xff);

    return text;
}

Effect describe()
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    Effect effect;
    effect.manufacturerName = JucePlugin_Manufacturer;
    effect.packageDescription = JucePlugin_Desc;
    effect.packageName = JucePlugin_Name;
    effect.effectName = JucePlugin_Name;
    effect.manufacturerId = fourCharCode (JucePlugin_AAXManufacturerCode);
    effect.productId = fourCharCode (JucePlugin_AAXProductId);
    effect.identifier = JUCE_STRINGIFY (JucePlugin_AAXIdentifier);
    effect.packageVersion = JucePlugin_VersionCode;
    effect.category = JucePlugin_AAXCategory;
    // The macro disables a feature, so a value of zero means the host may bypass.
    effect.hostBypassAllowed = JucePlugin_AAXDisableBypass == 0;
    effect.audioSuiteAllowed = true;
    effect.multiMonoAllowed = JucePlugin_AAXDisableMultiMono == 0;
    effect.hasEditor = processor->hasEditor();
    effect.acceptsMidi = processor->acceptsMidi();
    effect.producesMidi = processor->producesMidi();

    // Four pairs are tried: mono to mono, mono to stereo, stereo to mono and stereo to stereo.
    // configurations lists the accepted pairs in that order.
    const juce::AudioChannelSet sets[] = { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() };

    for (const auto& in : sets)
    {
        for (const auto& out : sets)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);

            if (processor->checkBusesLayoutSupported (layout))
                effect.configurations.push_back ({ in.size(), out.size() });
        }
    }

    return effect;
}
} // namespace AaxDescription
