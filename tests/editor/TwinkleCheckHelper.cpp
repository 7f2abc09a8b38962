// Helper of idle_screenshots_test.sh: compares two screenshots of the idle
// standalone and checks that every pixel that differs lies inside the square
// that the panel's timer repaints for one of its twinkles.
//
//   vespra_twinkle_check <before.png> <after.png> <editor x> <editor y> <scale>
//       editor x, y: where the panel's top-left corner is on the screenshots;
//       scale: screen pixels per panel unit. Prints how many pixels differ
//       and how many of them lie outside every twinkle square; exits 0 when
//       some differ and none lies outside.

#include "PluginProcessor.h"
#include "editor/VespraContent.h"

#include <iostream>

namespace
{
juce::Image load (const char* path)
{
    const auto image = juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    if (image.isNull())
        std::cerr << "cannot read " << path << "\n";
    return image;
}

/** The twinkles' repaint squares in screen pixels: the panel's own squares,
    scaled as the editor scales the panel and moved to where it sits. */
juce::RectangleList<int> twinkleSquares (juce::Point<int> editor, float scale)
{
    VespraProcessor processor;
    VespraContent panel (processor);
    juce::RectangleList<int> squares;
    const auto& backdrop = panel.backdrop();
    for (const VespraContent::Twinkle& twinkle : backdrop.getTwinkles())
        squares.add (backdrop.twinkleArea (twinkle).transformedBy (juce::AffineTransform::scale (scale)) + editor);
    return squares;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 6)
    {
        std::cerr << "usage: vespra_twinkle_check <before.png> <after.png> <editor x> <editor y> <scale>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto before = load (argv[1]), after = load (argv[2]);
    if (before.isNull() || after.isNull() || before.getBounds() != after.getBounds())
        return 2;

    const auto squares = twinkleSquares ({ std::atoi (argv[3]), std::atoi (argv[4]) }, (float) std::atof (argv[5]));
    int changed = 0, outside = 0;
    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
            {
                ++changed;
                if (!squares.containsPoint ({ x, y }))
                {
                    if (outside++ < 10)
                        std::cout << "changed outside the twinkles: " << x << "," << y << "\n";
                }
            }

    std::cout << changed << " pixels changed, " << outside << " outside the twinkle squares\n";
    return changed > 0 && outside == 0 ? 0 : 1;
}
