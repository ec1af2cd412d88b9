#pragma once

#include <juce_core/juce_core.h>

// A folder of the test's own under the system's temporary folder. ctest runs tests as separate processes
// at the same moment, so the name is made and claimed in one step (mkdtemp): no other process can be
// handed it. The folder and everything in it go when the object does; nothing outside it is touched.
namespace TestSupport
{
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    // An invalid file when the folder could not be made.
    const juce::File& get() const noexcept { return folder; }
    bool isValid() const { return folder.isDirectory(); }

    juce::File getChildFile (const juce::String& relativePath) const
    {
        return folder.getChildFile (relativePath);
    }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
} // namespace TestSupport
