// vespra-trims: measures the loudness of every factory patch and sets its
// output trim so that all of them play as loud as the first patch.

#include "Loudness.h"
#include "PatchRenderer.h"
#include "SoundChecks.h"
#include "TrimSolver.h"

#include "../render/OfflineRender.h"

#include <iostream>
#include <optional>

namespace
{
using namespace VespraTrims;

// Runs on after the last note-off so that releases and echoes count in the loudness: the phrase
// ends at 4.5 s, which makes a render of 6 s.
constexpr double phraseTailSeconds = 1.5;
constexpr double holdSeconds = 6.0;
// Must stay at two seconds or more: examineHeldNote compares the first and the last second after
// the release, which would otherwise overlap.
constexpr double releaseSeconds = 6.0;
// Far wider than the 0.05 LU solveTrim aims for, so a solved patch breaks it only when the solver
// had to stop early.
constexpr double toleranceLu = 1.0;

juce::String helpText()
{
    return R"(vespra-trims: matches the loudness of the factory patches.

Usage: vespra-trims [--check] [--bank FILE] [--trims FILE] [--only LIST] [--wavs DIR]

Every patch plays a fixed phrase (C4, E4, G4, then C4 held six beats; 120 bpm,
velocity 100, 48 kHz, the transport running) whose integrated loudness
(EBU R 128) is measured. The first patch keeps its trim and sets the target;
every other patch gets the trim, to three decimals, at which it meets that
target. The output stage's soft clip bends loudness against the trim, so
each trim is found by measuring again until it lands within 0.05 LU.

Each patch also holds middle C at full velocity for 6 s and releases it for
6 s. That note must stay finite and audible, keep every sample within the
knee of the soft clip (|out| <= 0.7), not grow while held, and die away after
the release. A patch that breaks a rule is reported and the run fails:
change the patch, not the trim.

Without --check the trims are written (one per line, three decimals, CR LF)
to the trims file. With --check nothing is written: the run fails when a
patch lies more than 1 LU from the first or breaks a held-note rule.

Options:
  --check        measure the trims as they are; write nothing
  --bank FILE    the bank table to measure (default: the one built in)
  --trims FILE   the trims table to read and, without --check, to write
                 (default: read the built-in one, write
                 resources/trims_factory.txt of the source tree)
  --only LIST    only these patches, by program number from 0: "5,9-12";
                 the others keep their trims
  --wavs DIR     also write each patch's phrase and held note as WAV files
  -h, --help     this text

After changing a patch in tools/bank/:
  python3 tools/bank/make_bank.py      (rewrites resources/factory.csv)
  cmake --build build --target vespra-trims
  build/tools/vespra-trims             (rewrites resources/trims_factory.txt)
  cmake --build build && build/tools/vespra-trims --check
)";
}

// A juce::File left at its default means that the option was not given; tableText, writeWav and
// writeTrims each test for that.
struct Options
{
    bool check = false;
    juce::File bank, trims, wavs;
    juce::String only;
};

// An empty result means one of two things: help was asked for, with error left as it came in, or
// the arguments were wrong, with error filled. The caller tells them apart by error, so it must
// pass in an empty string.
std::optional<Options> parseOptions (const juce::StringArray& args, juce::String& error)
{
    Options options;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (arg == "-h" || arg == "--help")
            return std::nullopt;
        if (arg == "--check")
        {
            options.check = true;
            continue;
        }
        // Past the flags above, each option takes a value, so an unknown last argument ends here
        // as well, which is why the message names both causes.
        if (i + 1 >= args.size())
        {
            error = "unknown option or missing value: " + arg;
            return std::nullopt;
        }
        const auto value = args[++i];
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        if (arg == "--bank")
            options.bank = file;
        else if (arg == "--trims")
            options.trims = file;
        else if (arg == "--wavs")
            options.wavs = file;
        else if (arg == "--only")
            options.only = value;
        else
        {
            error = "unknown option: " + arg;
            return std::nullopt;
        }
    }
    return options;
}

/** The file's text, or the shipped table when no file was given. */
juce::String tableText (const juce::File& file, const juce::String& shipped)
{
    // A file that cannot be read gives an empty text, not the shipped table.
    return file == juce::File() ? shipped : file.loadFileAsString();
}

/** Program numbers from "5,9-12"; every patch when the list is empty. */
std::vector<int> chosenPatches (const juce::String& list, int numPatches)
{
    std::vector<int> chosen;
    if (list.isEmpty())
    {
        for (int p = 0; p < numPatches; ++p)
            chosen.push_back (p);
        return chosen;
    }
    // A lone "5" makes first and last both 5. Ranges are cut to the bank, so with ten patches
    // "9-12" leaves only 9, and a reversed range adds nothing. Numbers stay in the order given,
    // and a repeated one is measured again.
    for (const auto& range : juce::StringArray::fromTokens (list, ",", ""))
    {
        const int first = range.upToFirstOccurrenceOf ("-", false, false).getIntValue();
        const int last = range.containsChar ('-') ? range.fromFirstOccurrenceOf ("-", false, false).getIntValue() : first;
        for (int p = juce::jmax (0, first); p <= juce::jmin (last, numPatches - 1); ++p)
            chosen.push_back (p);
    }
    return chosen;
}

// The lines follow the order of the bank, so the vector must cover all of its patches, also those
// left out by --only.
juce::String formatTrims (const std::vector<float>& trims)
{
    juce::String text;
    for (const float trim : trims)
        text << juce::String (trim, 3) << "\r\n";
    return text;
}

// Does nothing without a folder. A failed write is printed but does not make the run fail. Patch 7
// gives 007-phrase.wav and 007-note.wav.
void writeWav (const juce::File& folder, int patch, const juce::String& what, const juce::AudioBuffer<float>& audio)
{
    if (folder == juce::File())
        return;
    folder.createDirectory();
    juce::String error;
    const auto file = folder.getChildFile (juce::String (patch).paddedLeft ('0', 3) + "-" + what + ".wav");
    if (!VespraRender::writeWav24 (file, audio, PatchRenderer::sampleRate, error))
        std::cerr << "vespra-trims: " << error << std::endl;
}

/** One patch's figures for the table. */
struct PatchReport
{
    float trim = 1.0f;
    double untrimmedLufs = 0.0; // at the first patch's trim (with --check, as if loudness followed the trim)
    double lufs = 0.0; // at its own trim
    HeldNoteFigures note;
    juce::String problems;
};

juce::String tableRow (int patch, const juce::String& name, const PatchReport& r, double target)
{
    juce::String row;
    // These widths match the heading that run prints; change both together.
    row << juce::String (patch).paddedLeft (' ', 3) << "  " << name.paddedRight (' ', 21)
        << juce::String (r.trim, 3).paddedLeft (' ', 8)
        << juce::String (r.untrimmedLufs, 1).paddedLeft (' ', 8)
        << juce::String (r.lufs, 2).paddedLeft (' ', 8)
        << juce::String (r.lufs - target, 2).paddedLeft (' ', 7)
        << juce::String (r.note.peak, 3).paddedLeft (' ', 7)
        << juce::String (r.note.holdRmsDb, 1).paddedLeft (' ', 7)
        << juce::String (juce::roundToInt (r.note.centroidHz)).paddedLeft (' ', 7)
        << juce::String (r.note.holdGrowthDb, 1).paddedLeft (' ', 8)
        << juce::String (r.note.tailDropDb, 1).paddedLeft (' ', 8);
    if (r.problems.isNotEmpty())
        row << "  ** " << r.problems;
    return row;
}

// The deviation is taken around zero, which is the first patch, and not around the mean: offsets
// of 0 and 2 LU give sqrt (4 / 2) = 1.41. There is nothing to print when --only matched no patch.
void printSpread (const char* label, const std::vector<double>& offsets)
{
    if (offsets.empty())
        return;
    double low = offsets[0], high = offsets[0], squares = 0.0;
    for (const double o : offsets)
    {
        low = juce::jmin (low, o);
        high = juce::jmax (high, o);
        squares += o * o;
    }
    std::cout << label << ": " << juce::String (low, 2) << " to " << juce::String (high, 2)
              << " LU from the first patch, RMS deviation " << juce::String (std::sqrt (squares / (double) offsets.size()), 2) << " LU\n";
}

/** Renders and measures the patches of one bank against its first patch. */
class BankMeasurer
{
public:
    // Needs a bank with at least one patch, since it reads bank[0], and renders that patch's
    // phrase once to set the target.
    explicit BankMeasurer (const std::vector<Vespra::Patch>& bank)
        : renderer (bank), referenceTrim (bank[0].trim), target (loudnessAt (0, referenceTrim))
    {
    }

    double targetLufs() const { return target; }
    float firstTrim() const { return referenceTrim; }

    /** The patch at the trim it has, or (solve) at the trim that meets the target. */
    PatchReport measure (int patch, float trim, bool solve, const juce::File& wavs) const
    {
        PatchReport report;
        if (solve)
            solveFor (patch, report);
        else
        {
            report.trim = trim;
            report.lufs = loudnessAt (patch, trim);
            // Takes the trim's own share in dB back out: at trim 2.0 against a reference of 1.0, a
            // measured -20 LUFS becomes about -26. Near the soft clip this is only an estimate.
            report.untrimmedLufs = report.lufs - juce::Decibels::gainToDecibels (trim / referenceTrim);
        }

        // The held note is rendered after the trim is settled, because its peak and levels depend
        // on it.
        const auto held = renderer.render (patch, report.trim, note, releaseSeconds);
        report.note = examineHeldNote (held, PatchRenderer::sampleRate, holdSeconds);
        report.problems = heldNoteProblems (report.note);
        if (std::abs (report.lufs - target) > toleranceLu)
            report.problems << (report.problems.isEmpty() ? "" : "; ") << "loudness off by more than " << toleranceLu << " LU";

        writeWav (wavs, patch, "phrase", renderer.render (patch, report.trim, phrase, phraseTailSeconds));
        writeWav (wavs, patch, "note", held);
        return report;
    }

private:
    double loudnessAt (int patch, float trim) const
    {
        return integratedLoudness (renderer.render (patch, trim, phrase, phraseTailSeconds), PatchRenderer::sampleRate);
    }

    void solveFor (int patch, PatchReport& report) const
    {
        // The solver's first render is at the first patch's trim: the untrimmed loudness.
        const auto measured = [&] (float trim)
        {
            const double lufs = loudnessAt (patch, trim);
            // An exact comparison works because solveTrim first measures at the guess rounded to
            // three decimals; it relies on a first trim that this rounding leaves unchanged.
            if (trim == referenceTrim)
                report.untrimmedLufs = lufs;
            return lufs;
        };
        // solveTrim may stop before it meets the target, after twelve renders or when rounding
        // allows no closer trim; measure then judges the loudness it reached.
        const auto solved = solveTrim (measured, target, referenceTrim);
        report.trim = solved.trim;
        report.lufs = solved.loudness;
    }

    // Members are initialised in this order, whatever the constructor's list says. target must
    // stay last: working it out calls loudnessAt, which already uses renderer and phrase.
    const PatchRenderer renderer;
    const VespraRender::Score phrase = measuringPhrase();
    const VespraRender::Score note = heldMiddleC (holdSeconds);
    const float referenceTrim;
    const double target;
};

bool writeTrims (const juce::File& file, const std::vector<float>& trims)
{
    const auto out = file != juce::File() ? file : juce::File (VESPRA_SOURCE_TRIMS);
    // Plain text without a byte order mark; the null line ending leaves the CR LF pairs from
    // formatTrims untouched.
    if (!out.replaceWithText (formatTrims (trims), false, false, nullptr))
    {
        std::cerr << "vespra-trims: cannot write " << out.getFullPathName() << std::endl;
        return false;
    }
    std::cout << "Wrote " << out.getFullPathName() << "\n";
    return true;
}

// Returns the exit code: 0 when all chosen patches pass, 1 for an empty bank, a trims file that
// cannot be written or a patch with problems.
int run (const Options& options)
{
    const auto bank = Vespra::parseBank (tableText (options.bank, Vespra::factoryBankTable()), tableText (options.trims, Vespra::factoryTrimsTable()));
    if (bank.empty())
    {
        std::cerr << "vespra-trims: the bank holds no patch" << std::endl;
        return 1;
    }

    const BankMeasurer measurer (bank);
    const double target = measurer.targetLufs();
    std::cout << "Target: " << juce::String (target, 2) << " LUFS (patch 0 \"" << bank[0].name << "\" at trim "
              << juce::String (measurer.firstTrim(), 3) << "); knee " << juce::String (kneeLevel, 2) << "\n\n"
              << "  #  name                     trim  untrim    LUFS    dLU   peak  RMSdB centHz    grow    tail\n";

    // Starts from the trims in use, so that patches not chosen go to the file with the values they
    // had, to three decimals.
    std::vector<float> trims;
    for (const auto& patch : bank)
        trims.push_back (patch.trim);

    std::vector<double> before, after;
    bool failed = false;
    for (const int p : chosenPatches (options.only, (int) bank.size()))
    {
        const bool solve = !options.check && p > 0; // the first patch sets the target
        const auto report = measurer.measure (p, trims[(size_t) p], solve, options.wavs);
        trims[(size_t) p] = report.trim;
        failed = failed || report.problems.isNotEmpty();
        before.push_back (report.untrimmedLufs - target);
        after.push_back (report.lufs - target);
        std::cout << tableRow (p, bank[(size_t) p].name, report, target) << std::endl;
    }

    std::cout << "\n";
    printSpread ("Before trims (all at the first patch's trim)", before);
    printSpread ("With trims", after);

    // The table is written even when a patch broke a rule; the exit code still reports the
    // failure.
    if (!options.check && !writeTrims (options.trims, trims))
        return 1;

    std::cout << (failed ? "FAILED: see the patches marked **" : "All patches pass") << std::endl;
    return failed ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Declared first so that it outlives the processors that run creates.
    juce::ScopedJuceInitialiser_GUI framework; // the processor needs the message manager

    juce::String error;
    const auto options = parseOptions (juce::StringArray (argv + 1, argc - 1), error);
    if (options)
        return run (*options);

    if (error.isNotEmpty())
        std::cerr << "vespra-trims: " << error << " (see --help)" << std::endl;
    else
        std::cout << helpText();
    // Help ends with 0 and wrong arguments with 2, which sets them apart from the 1 of a failed
    // run.
    return error.isEmpty() ? 0 : 2;
}
