/*
 * Turns the command line into a RenderOptions. parseOptions walks the arguments, takes a bare word
 * as the note file and hands each option with its value to setOption, which checks the range and
 * stores it. Rules that involve several options are checked after the walk, so the order on the
 * command line does not matter to them. Nothing is opened or loaded here; paths are only resolved.
 */
#include "RenderOptions.h"

namespace VespraRender
{
namespace
{
    // The character test refuses text such as "44.1k", whose leading number would otherwise be
    // accepted. Empty text needs its own test, because it passes containsOnly and would read as 0.
    // The range includes both ends, and value may be overwritten even when the result is false, so
    // callers use it only on success.
    bool parseNumber (const juce::String& text, double low, double high, double& value)
    {
        if (!text.trim().containsOnly ("0123456789.-+eE") || text.trim().isEmpty())
            return false;
        value = text.getDoubleValue();
        return value >= low && value <= high;
    }

    juce::File fileArgument (const juce::String& path)
    {
        // A relative path is resolved against the working directory; getChildFile returns an
        // absolute path as it is.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    /** Sets the option that arg names from its value; false for an unknown
        option or a value out of its range. */
    bool setOption (RenderOptions& options, const juce::String& arg, const juce::String& value)
    {
        // Scratch for the numeric options. When parseNumber refuses a value, its branch is not
        // taken, no later branch matches the same name, and the chain ends in false. The lower
        // limit of 1 for --block matters to renderScore, whose loop advances by the block size.
        // Whole-number options are truncated, so 256.9 becomes 256.
        double number = 0;
        if (arg == "-o" || arg == "--output")
            options.output = fileArgument (value);
        else if (arg == "--rate" && parseNumber (value, 8000.0, 384000.0, number))
            options.sampleRate = number;
        else if (arg == "--block" && parseNumber (value, 1.0, 65536.0, number))
            options.blockSize = (int) number;
        else if (arg == "--tail" && parseNumber (value, 0.0, 600.0, number))
            options.tailSeconds = number;
        else if (arg == "--tempo" && parseNumber (value, 1.0, 999.0, number))
            options.tempo = number;
        else if (arg == "--program" && parseNumber (value, 0.0, 100000.0, number))
            options.program = (int) number;
        else if (arg == "--patch")
            options.patch = fileArgument (value);
        else if (arg == "--sample")
            options.sample = fileArgument (value);
        else if (arg == "--vst3")
            options.vst3 = fileArgument (value);
        else if (arg == "--compare")
            options.compare = fileArgument (value);
        else if (arg == "--set" && value.containsChar ('='))
            options.parameters.emplace_back (value.upToFirstOccurrenceOf ("=", false, false).trim(),
                                             value.fromFirstOccurrenceOf ("=", false, false).trim());
        else
            return false;
        return true;
    }
} // namespace

// The defaults quoted in this text repeat the initialisers in RenderOptions and the option names
// repeat setOption, so a change in either place has to be made here too.
juce::String helpText()
{
    return R"(vespra-render: renders notes through Vespra 26 (or a VST3 instrument) into a 24-bit WAV.

Usage: vespra-render [options] NOTES

NOTES is a standard MIDI file (.mid, .midi) or a note list: one note per line,
  time_s note velocity duration_s
e.g. "0.5 64 100 1.25" plays E4 at velocity 100 from 0.5 s for 1.25 s. Blank lines
and lines starting with # are ignored. The render lasts until the last note ends
plus the tail.

Options:
  -o, --output FILE    WAV file to write (default render.wav)
  --rate HZ            sample rate (default 48000)
  --block N            frames per processing block (default 256)
  --tail S             seconds rendered after the last note ends (default 2)
  --tempo BPM          give the instrument a playing transport at this tempo
                       (default: no transport; Vespra 26 then runs at 120 bpm)
  --program N          select factory program N before rendering
  --patch FILE         load a .vespra patch file (parameters by id, and its trim)
  --sample FILE        load a sound file into the sampler (WAV, AIFF, FLAC, Ogg
                       Vorbis, MP3); its parameters (smpKeepLength, smpRoot,
                       smpLoop...) are set with --set. Vespra 26 only
  --set KEY=VALUE      set a parameter; may be repeated, applied after --program
                       and --patch. KEY is a parameter id (osc1Octave) or name
                       ("Osc 1 Octave"). For Vespra 26 VALUE is in the units the
                       panel shows as numbers (octaves, knob 0..10, choice index);
                       for a VST3 it is parsed by the plug-in as its display text,
                       or taken as a normalised 0..1 value when written 0.5n.
  --vst3 PATH          render through this VST3 instrument instead of the
                       built-in Vespra 26
  --compare PATH       render through Vespra 26 and then through this VST3 with the
                       same notes; the second WAV is named after the first with
                       the plug-in's name added
  -h, --help           this text

For each render it prints the render time, the real-time factor (seconds of audio
per second of processing) and the peak and RMS level of each channel.
)";
}

// The caller must pass an empty error: the final test takes any text in it as a failure, and main
// takes an empty result without text as a request for help.
std::optional<RenderOptions> parseOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes effect as soon as it is reached, so the arguments after it are not checked. An
        // error in an earlier argument is reported instead of the help.
        if (arg == "-h" || arg == "--help")
            return std::nullopt;

        // Whatever starts with a dash is taken as an option, so a note file with such a name has
        // to be written with a path, as in ./-take.mid.
        if (!arg.startsWith ("-"))
        {
            if (options.notes != juce::File())
            {
                error = "more than one note file: " + arg;
                return std::nullopt;
            }
            options.notes = fileArgument (arg);
            continue;
        }

        if (i + 1 >= args.size())
        {
            error = arg + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so a value may itself start with a
        // dash. Advancing i keeps the loop from reading it again as an option or a note file.
        const auto value = args[++i];
        if (!setOption (options, arg, value))
        {
            error = "unknown option or bad value: " + arg + " " + value;
            return std::nullopt;
        }
    }

    // An unset path equals a default-constructed File. The chain reports the first broken rule
    // only.
    if (options.notes == juce::File())
        error = "no note file given";
    else if (options.vst3 != juce::File() && options.compare != juce::File())
        error = "--vst3 and --compare exclude each other";
    else if (options.sample != juce::File() && (options.vst3 != juce::File() || options.compare != juce::File()))
        error = "--sample loads into the built-in Vespra 26 only";
    if (error.isNotEmpty())
        return std::nullopt;
    return options;
}
} // namespace VespraRender
