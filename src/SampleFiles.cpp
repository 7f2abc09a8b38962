#include "SampleFiles.h"

namespace Vespra::SampleFiles
{
juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    return manager;
}

SampleData::Ptr load (const juce::File&, juce::String& error)
{
    error = "not built";
    return nullptr;
}

SampleData::Ptr fromReader (juce::AudioFormatReader&, juce::String& error)
{
    error = "not built";
    return nullptr;
}

bool write (const SampleData&, juce::AudioFormat&, std::unique_ptr<juce::OutputStream>) { return false; }
void analyse (SampleData&) {}
juce::String loadWildcard() { return {}; }
juce::String saveWildcard() { return "*.wav;*.aif;*.aiff;*.flac"; }
bool save (const SampleData&, const juce::File&, juce::String& error)
{
    error = "not built";
    return false;
}
} // namespace Vespra::SampleFiles
