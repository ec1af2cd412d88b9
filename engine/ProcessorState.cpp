#include "engine/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "engine/SavedStateChecks.h"

// Saving and restoring the state the host keeps in its project: the parameter state's tree (the
// properties "presetName", "version" and "size", and one "PARAM" child per parameter) as XML in the
// framework's XML-in-binary block.

namespace
{
// The UI scale for a stored "size": 1.0, 0.75 or 0.5, whichever the value is nearest to when it lies
// between them; a value that is not a number gives 0.5.
double snapScale (double size)
{
    if (size > 0.875)
        return 1.0;

    if (size > 0.625)
        return 0.75;

    return 0.5;
}

// The root tag must name the state's own type, letter case aside. Only ASCII tags qualify, so that no
// other script's case folding can make a different name match.
bool namesStateType (const juce::XmlElement& root, const juce::String& stateType)
{
    const auto& tag = root.getTagName();
    const bool isAscii = tag.length() == (int) tag.getNumBytesAsUTF8();
    return isAscii && tag.equalsIgnoreCase (stateType);
}

juce::StringArray parameterIdsOf (const juce::AudioProcessor& processor)
{
    juce::StringArray ids;

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ids.add (ranged->paramID);

    return ids;
}
} // namespace

void EqAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

// A block that is malformed, or that would take the parser, the tree or the parameters outside safe
// bounds, is ignored as a whole: nothing changes. Otherwise the whole state is replaced.
void EqAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto text = SavedStateChecks::readXmlText (data, sizeInBytes);

    if (text.isEmpty())
        return;

    const auto xml = juce::parseXML (text);

    if (xml == nullptr || !namesStateType (*xml, apvts.state.getType().toString()) ||
        !SavedStateChecks::fitsLimits (*xml, parameterIdsOf (*this)))
        return;

    auto restored = juce::ValueTree::fromXml (*xml);
    SavedStateChecks::makeParameterChildrenSafe (restored, getParameters());
    apvts.replaceState (restored);

    auto state = apvts.state;

    if (!state.hasProperty ("size"))
    {
        uiScale = 0.75;
        state.setProperty ("size", 0.75, nullptr);
    }
    else
    {
        uiScale = snapScale ((double) state.getProperty ("size"));
    }

    // The editor is only ever touched on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyScaleToOpenEditor();
    else
        scaleHandOver.triggerAsyncUpdate();
}

void EqAudioProcessor::applyScaleToOpenEditor()
{
    if (auto* editor = dynamic_cast<EqAudioProcessorEditor*> (getActiveEditor()))
    {
        editor->scale = uiScale.load();
        editor->applyScale();
    }
}
