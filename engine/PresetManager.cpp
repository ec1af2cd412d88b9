#include "engine/PresetManager.h"

namespace Service
{
const juce::File PresetManager::defaultDirectory =
    juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory)
        .getChildFile (JucePlugin_Manufacturer)
        .getChildFile (juce::String (JucePlugin_Name) + " Presets");

const juce::String PresetManager::presetNameProperty{ "presetName" };

namespace
{
// Creates the folder with every missing parent when nothing (no folder, no file) is at its path. A folder
// that cannot be made is not reported; the parents made on the way are taken away again, so that a
// failure leaves nothing behind.
void createFolderIfMissing (const juce::File& folder)
{
    if (folder.getFullPathName().isNotEmpty() && folder.exists())
        return;

    juce::Array<juce::File> missing; // the folder first, then each missing parent outwards

    for (auto f = folder; f.getFullPathName().isNotEmpty() && !f.exists(); f = f.getParentDirectory())
    {
        missing.add (f);

        if (f.getParentDirectory() == f)
            break;
    }

    if (folder.createDirectory().wasOk() && folder.isDirectory())
        return;

    for (const auto& f : missing) // innermost first; only empty folders are ever removed
        if (f.isDirectory())
            f.deleteFile();
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterStateToTrack)
    : PresetManager (parameterStateToTrack, defaultDirectory)
{
}

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterStateToTrack,
                              const juce::File& presetFolder)
    : parameterState (parameterStateToTrack)
{
    createFolderIfMissing (presetFolder);

    parameterState.state.addListener (this);
    currentPreset.referTo (parameterState.state.getPropertyAsValue (presetNameProperty, nullptr));
}

PresetManager::~PresetManager()
{
    parameterState.state.removeListener (this);
}

// The parameter state's tree now refers to another tree (a restored state): follow its preset name.
void PresetManager::valueTreeRedirected (juce::ValueTree& treeWhichHasBeenChanged)
{
    currentPreset.referTo (treeWhichHasBeenChanged.getPropertyAsValue (presetNameProperty, nullptr));
}
} // namespace Service
