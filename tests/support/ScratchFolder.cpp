/*
 * Makes a uniquely named folder under the temporary folder with mkdtemp, and deletes it and
 * everything in it when the object is destroyed.
 */
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <vector>

namespace TestSupport
{
ScratchFolder::ScratchFolder()
{
    const auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("torvane-test-XXXXXX")
                             .getFullPathName()
                             .toStdString();
    // mkdtemp rewrites the trailing X characters in place, so it needs a writable copy that ends
    // in NUL.
    std::vector<char> path (pattern.begin(), pattern.end());
    path.push_back ('\0');

    if (mkdtemp (path.data()) != nullptr)
        folder = juce::File (path.data());
}

ScratchFolder::~ScratchFolder()
{
    if (folder != juce::File())
        folder.deleteRecursively();
}
} // namespace TestSupport
