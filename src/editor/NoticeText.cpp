#include "editor/NoticeText.h"

#include "SpaceLook.h"

namespace
{
const juce::String ellipsis = juce::String::fromUTF8 ("\xe2\x80\xa6");

/** Where the path in text starts: at a separator (or a drive letter before
    one) that begins a word; -1 when the text names no path. */
int pathStart (const juce::String& text)
{
    for (int i = 0; i < text.length(); ++i)
    {
        if (i > 0 && text[i - 1] != ' ')
            continue;
        if (text[i] == '/' || text[i] == '\\')
            return i;
        if (juce::CharacterFunctions::isLetter (text[i]) && text[i + 1] == ':' && (text[i + 2] == '\\' || text[i + 2] == '/'))
            return i;
    }
    return -1;
}

/** Where the path ends: at the text's end, less the sentence's full stop. */
int pathEnd (const juce::String& text)
{
    return text.endsWithChar ('.') ? text.length() - 1 : text.length();
}

struct PathParts
{
    juce::String folders; // up to and including the last separator
    juce::String name; // the file name
};

PathParts split (const juce::String& path)
{
    const int last = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return { path.substring (0, last + 1), path.substring (last + 1) };
}

/** The folders of a path, each with its separator ("/", "home/", "me/"). */
juce::StringArray folderList (const juce::String& folders)
{
    juce::StringArray list;
    juce::String current;
    for (const auto c : folders)
    {
        current += c;
        if (c == '/' || c == '\\')
        {
            list.add (current);
            current.clear();
        }
    }
    return list;
}

/** The file name cut short before its extension to fit width. */
juce::String shortenedName (const juce::String& name, const juce::Font& font, float width)
{
    const auto extension = name.containsChar ('.') ? name.fromLastOccurrenceOf (".", true, false) : juce::String();
    auto stem = name.dropLastCharacters (extension.length());
    while (stem.isNotEmpty() && Space::textWidth (font, stem + ellipsis + extension) > width)
        stem = stem.dropLastCharacters (1);
    return stem + ellipsis + extension;
}
} // namespace

namespace NoticeText
{
juce::String fitted (const juce::String& text, const juce::Font& font, float width)
{
    const int start = pathStart (text);
    if (start < 0 || Space::textWidth (font, text) <= width)
        return text;

    const int end = juce::jmax (start, pathEnd (text));
    const auto before = text.substring (0, start), after = text.substring (end);
    const auto parts = split (text.substring (start, end));
    const auto folders = folderList (parts.folders);
    const auto line = [&] (const juce::String& path)
    { return before + path + after; };

    // The first folder (after the root) stays; middle folders go, nearest
    // the start first.
    const bool fromRoot = folders.size() > 0 && (folders[0].length() == 1 || folders[0].endsWith (":\\") || folders[0].endsWith (":/"));
    const int kept = juce::jmin (folders.size(), fromRoot ? 2 : 1);
    const auto head = folders.joinIntoString ("", 0, kept);
    for (int dropped = 1; kept + dropped <= folders.size(); ++dropped)
    {
        const auto path = head + ellipsis + head.getLastCharacters (1)
                          + folders.joinIntoString ("", kept + dropped) + parts.name;
        if (Space::textWidth (font, line (path)) <= width)
            return line (path);
    }

    const auto bare = line (ellipsis + parts.name);
    if (Space::textWidth (font, bare) <= width)
        return bare;

    const float room = width - Space::textWidth (font, line (ellipsis));
    return line (ellipsis + shortenedName (parts.name, font, room));
}
} // namespace NoticeText
