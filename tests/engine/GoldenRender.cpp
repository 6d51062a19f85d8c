/*
 * Runs synthetic signals through the engine and reduces each result to a small fingerprint that
 * can be saved, loaded and compared within tolerances. allCases fixes the list and its order,
 * render makes one case's input and processes it in place in uneven blocks, and fingerprint keeps
 * sparse samples plus two sums per block and channel. save and load walk the same case list, so
 * both need equal names in equal order. compare returns the first mismatch as text, while
 * deviation measures the largest differences. Each render builds its own engine and input, so
 * cases do not influence each other.
 */
#include "GoldenRender.h"

#include "engine/VexoEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace GoldenRender
{
    namespace
    {
        const char* const inputNames[] = { "impulse", "sine", "noiseBurst", "clicks" };
        const char* const shapeNames[] = { "half", "full", "ramp" };
        // Taken in turn and then repeated: the first six blocks cover 952 frames. All are below
        // the 512 frames that render prepares the engine for. The amount is read once per block,
        // so other sizes would move the steps of the ramp.
        constexpr int blockSizes[] = { 256, 100, 31, 1, 500, 64 };
        constexpr char magic[4] = { 'V', 'X', 'G', '1' };

        /** A small integer generator so the inputs never depend on a library's random numbers. */
        struct Lcg
        {
            uint32_t state;
            float next() noexcept
            {
                // Unsigned arithmetic wraps modulo 2^32. The upper 24 bits fit a float exactly, so
                // results run from -1 to just under 1: a shifted value of 12582912 gives 1.5 - 1 =
                // 0.5.
                state = state * 1664525u + 1013904223u;
                return (float) (state >> 8) / 8388608.0f - 1.0f;
            }
        };

        void makeInput (int which, std::vector<float>& left, std::vector<float>& right)
        {
            left.assign ((size_t) numFrames, 0.0f);
            right.assign ((size_t) numFrames, 0.0f);
            // Seeded afresh on each call, so the noise does not depend on which cases ran before.
            // Two seeds keep the channels different.
            Lcg noiseL { 1u }, noiseR { 7777u };
            const double twoPi = 6.283185307179586;

            for (int i = 0; i < numFrames; ++i)
            {
                const double t = i / sampleRate;
                float l = 0.0f, r = 0.0f;

                switch (which)
                {
                    case 0:
                        // Frame 64 hits both channels at different levels, 4100 only the left and
                        // 6000 only the right.
                        l = i == 64 ? 1.0f : (i == 4100 ? -0.8f : 0.0f);
                        r = i == 64 ? 0.6f : (i == 6000 ? 0.9f : 0.0f);
                        break;
                    case 1:
                        l = (float) (0.5 * std::sin (twoPi * 440.0 * t));
                        r = (float) (0.5 * std::sin (twoPi * 660.0 * t + 0.3));
                        break;
                    case 2:
                        if (i >= 512 && i < 3584)
                        {
                            l = 0.7f * noiseL.next();
                            r = 0.7f * noiseR.next();
                        }
                        break;
                    default:
                    {
                        // A kick every 3000 frames and a hat on the off-beat, panned right.
                        const double tk = (i % 3000) / sampleRate;
                        // Time since the last hat, half a period away from the kick: frame 1500
                        // gives 3000 % 3000 = 0, the hat's start, while at frame 0 the hat has
                        // already decayed for 1500 frames.
                        const double th = ((i + 1500) % 3000) / sampleRate;
                        const double kick = 0.8 * std::sin (twoPi * 55.0 * tk) * std::exp (-tk / 0.05)
                                            + 0.4 * std::exp (-tk / 0.001);
                        // The noise is drawn on every frame, even where the hat has faded, so its
                        // value depends on the frame number alone.
                        const double hat = 0.25 * noiseL.next() * std::exp (-th / 0.01);
                        l = (float) (kick + 0.4 * hat);
                        r = (float) (kick + hat);
                        break;
                    }
                }

                left[(size_t) i] = l;
                right[(size_t) i] = r;
            }
        }

        float amountAt (int shape, int frame)
        {
            if (shape == 0)
                return 0.5f;
            if (shape == 1)
                return 1.0f;
            // A triangle from 0 up to 1 in the middle and back: a quarter of the way in gives 2 *
            // 0.25, three quarters 2 * (1 - 0.75), both 0.5.
            const float pos = (float) frame / (float) numFrames;
            return pos < 0.5f ? 2.0f * pos : 2.0f * (1.0f - pos);
        }

        /** +1 or -1 for a frame and channel, from an integer hash. */
        double weight (int frame, int channel)
        {
            // Frame * 2 + channel gives each sample its own number. The mixing steps then spread
            // it so that the lowest bit, which picks the sign, does not simply alternate. The
            // signs must stay fixed, or projections from two runs could not be compared.
            uint64_t z = (uint64_t) frame * 2u + (uint64_t) channel + 0x9e3779b97f4a7c15ull;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
            return ((z ^ (z >> 31)) & 1u) != 0 ? 1.0 : -1.0;
        }
    }

    // Each preset gives 2 * 3 * 4 = 24 stereo cases, and one mono case per preset follows at the
    // end. load matches names by position, so reordering or renaming cases makes a saved file
    // unusable.
    std::vector<Case> allCases()
    {
        std::vector<Case> cases;
        for (int preset = 0; preset < FactoryPresets::numPresets; ++preset)
            for (bool soft : { false, true })
                for (int shape = 0; shape < 3; ++shape)
                    for (int input = 0; input < 4; ++input)
                        cases.push_back ({ std::string (FactoryPresets::presets[preset].name) + "/" + (soft ? "Soft" : "Hard")
                                               + "/" + shapeNames[shape] + "/" + inputNames[input],
                                           input, preset, soft, shape, false });

        for (int preset = 0; preset < FactoryPresets::numPresets; ++preset)
            cases.push_back ({ std::string (FactoryPresets::presets[preset].name) + "/Hard/full/clicks/mono", 3, preset, false, 1, true });

        return cases;
    }

    void render (const Case& c, std::vector<float>& left, std::vector<float>& right)
    {
        makeInput (c.input, left, right);
        // Copied before processing, so a mono case starts with the same signal in both buffers.
        if (c.mono)
            right = left;

        VexoEngine engine;
        engine.prepare (sampleRate, 512, c.mono ? 1 : 2);
        const FactoryPreset& p = FactoryPresets::getPreset (c.preset);

        int start = 0;
        for (int b = 0; start < numFrames; ++b)
        {
            // The last block is cut to the frames that remain.
            const int n = std::min (blockSizes[b % (int) std::size (blockSizes)], numFrames - start);
            float* channels[] = { left.data() + start, right.data() + start };

            // The amount is sampled at the block's first frame and held for the block. When
            // setParameters returns true, both calls are skipped and the block keeps its input
            // samples.
            if (! engine.setParameters (amountAt (c.amountShape, start), c.soft ? 1 : 0, c.preset, p.field, p.range))
            {
                engine.process (channels[0], c.mono ? nullptr : channels[1], n);
                engine.limitOutput (channels, c.mono ? 1 : 2, n);
            }

            start += n;
        }
    }

    Fingerprint fingerprint (const std::vector<float>& left, const std::vector<float>& right)
    {
        Fingerprint f;
        const std::vector<float>* channels[] = { &left, &right };

        // Left and right alternate in the result, an order that compare relies on to turn an index
        // back into a frame and channel.
        for (int i = 0; i < numFrames; i += decimation)
            for (const auto* ch : channels)
                f.decimated.push_back ((*ch)[(size_t) i]);

        for (int block = 0; block < numFrames; block += fingerprintBlock)
        {
            for (int c = 0; c < 2; ++c)
            {
                double squares = 0.0, projection = 0.0;
                // The end of the block is not checked against numFrames, so numFrames must be a
                // whole multiple of fingerprintBlock.
                for (int i = block; i < block + fingerprintBlock; ++i)
                {
                    const double v = (*channels[c])[(size_t) i];
                    squares += v * v;
                    // The sum of squares ignores sign and order: a negated block keeps its sum,
                    // but its projection changes sign.
                    projection += weight (i, c) * v;
                }
                f.sumsOfSquares.push_back (squares);
                f.projections.push_back (projection);
            }
        }

        return f;
    }

    Tolerance strictTolerance()
    {
        return { 2.0e-6, 6.0e-8, 1.0e-12, 2.0e-6 };
    }

    Tolerance optimisedTolerance()
    {
        // About five times the largest differences the fast tanh causes over all cases:
        // 2.8e-6 per sample, 2.7e-6 of a loud block's energy, 7.9e-5 in a projection.
        return { 2.0e-5, 1.0e-5, 5.0e-5, 4.0e-4 };
    }

    // Covers only the entries both prints have. A NaN difference leaves a maximum unchanged,
    // because std::max then keeps its first argument; compare tests for finite values itself.
    Tolerance deviation (const Fingerprint& expected, const Fingerprint& actual)
    {
        Tolerance d { 0.0, 0.0, 0.0, 0.0 };
        for (size_t i = 0; i < std::min (expected.decimated.size(), actual.decimated.size()); ++i)
            d.sample = std::max (d.sample, (double) std::abs (actual.decimated[i] - expected.decimated[i]));

        for (size_t i = 0; i < std::min (expected.sumsOfSquares.size(), actual.sumsOfSquares.size()); ++i)
        {
            const double e = expected.sumsOfSquares[i];
            const double diff = std::abs (actual.sumsOfSquares[i] - e);
            // A nearly silent block is measured absolutely, since dividing by its tiny sum would
            // exaggerate the result: a difference of 1e-9 on a sum of 1e-9 would count as 100
            // percent.
            if (e > 1.0e-6)
                d.sumRelative = std::max (d.sumRelative, diff / e);
            else
                d.sumAbsolute = std::max (d.sumAbsolute, diff);
            d.projection = std::max (d.projection, std::abs (actual.projections[i] - expected.projections[i]));
        }

        return d;
    }

    // An empty string means a match. A difference exactly at its limit passes.
    std::string compare (const Fingerprint& expected, const Fingerprint& actual, const Tolerance& t)
    {
        char text[200];

        if (expected.decimated.size() != actual.decimated.size() || expected.sumsOfSquares.size() != actual.sumsOfSquares.size()
            || expected.projections.size() != actual.projections.size())
            return "fingerprint sizes differ";

        for (size_t i = 0; i < expected.decimated.size(); ++i)
        {
            const double e = expected.decimated[i], a = actual.decimated[i];
            // The finite test is needed because a NaN compares false with any limit and would
            // otherwise pass.
            if (! std::isfinite (a) || std::abs (a - e) > t.sample)
            {
                // Undoes the alternating order: index 7 is channel 1 of the fourth kept frame, 3 *
                // decimation.
                std::snprintf (text, sizeof (text), "frame %d channel %d: %.9g, expected %.9g",
                               (int) (i / 2) * decimation, (int) (i % 2), a, e);
                return text;
            }
        }

        for (size_t i = 0; i < expected.sumsOfSquares.size(); ++i)
        {
            const double e = expected.sumsOfSquares[i], a = actual.sumsOfSquares[i];
            // Both limits add up here, so the absolute part still leaves room when the expected
            // sum is 0.
            if (! std::isfinite (a) || std::abs (a - e) > t.sumRelative * e + t.sumAbsolute)
            {
                std::snprintf (text, sizeof (text), "block %d channel %d: sum of squares %.17g, expected %.17g",
                               (int) (i / 2), (int) (i % 2), a, e);
                return text;
            }

            const double ep = expected.projections[i], ap = actual.projections[i];
            if (! std::isfinite (ap) || std::abs (ap - ep) > t.projection)
            {
                std::snprintf (text, sizeof (text), "block %d channel %d: projection %.17g, expected %.17g",
                               (int) (i / 2), (int) (i % 2), ap, ep);
                return text;
            }
        }

        return {};
    }

    namespace
    {
        // Writes the raw bytes without a count, so T must be trivially copyable and the reader
        // must know the length.
        template <typename T>
        void writeVector (std::ofstream& out, const std::vector<T>& v)
        {
            out.write (reinterpret_cast<const char*> (v.data()), (std::streamsize) (v.size() * sizeof (T)));
        }

        // A file that ends too early sets the stream's fail state, which gives false.
        template <typename T>
        bool readVector (std::ifstream& in, std::vector<T>& v, size_t count)
        {
            v.resize (count);
            in.read (reinterpret_cast<char*> (v.data()), (std::streamsize) (count * sizeof (T)));
            return (bool) in;
        }

        // Stored in the file because the vector lengths follow from these values; load refuses a
        // file made with others instead of misreading it.
        const uint32_t header[] = { (uint32_t) numFrames, (uint32_t) fingerprintBlock, (uint32_t) decimation };
    }

    // Replaces an existing file. Numbers go out in the machine's own byte order, and prints needs
    // an entry for every case.
    bool save (const std::string& path, const std::vector<Case>& cases, const std::vector<Fingerprint>& prints)
    {
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (magic, sizeof (magic));
        const auto count = (uint32_t) cases.size();
        out.write (reinterpret_cast<const char*> (&count), sizeof (count));
        out.write (reinterpret_cast<const char*> (header), sizeof (header));

        for (size_t i = 0; i < cases.size(); ++i)
        {
            const auto length = (uint32_t) cases[i].name.size();
            out.write (reinterpret_cast<const char*> (&length), sizeof (length));
            out.write (cases[i].name.data(), length);
            writeVector (out, prints[i].decimated);
            writeVector (out, prints[i].sumsOfSquares);
            writeVector (out, prints[i].projections);
        }

        return (bool) out;
    }

    // A mismatch in the leading fields leaves prints untouched; a later failure returns false with
    // prints partly filled.
    bool load (const std::string& path, const std::vector<Case>& cases, std::vector<Fingerprint>& prints)
    {
        std::ifstream in (path, std::ios::binary);
        char fileMagic[4] {};
        uint32_t count = 0, fileHeader[3] {};
        in.read (fileMagic, sizeof (fileMagic));
        in.read (reinterpret_cast<char*> (&count), sizeof (count));
        in.read (reinterpret_cast<char*> (fileHeader), sizeof (fileHeader));

        if (! in || std::memcmp (fileMagic, magic, sizeof (magic)) != 0 || count != cases.size()
            || std::memcmp (fileHeader, header, sizeof (header)) != 0)
            return false;

        // Rounded up, as fingerprint also keeps the first frame of a partial step: 10 frames at a
        // step of 4 keep 0, 4 and 8, and (10 + 3) / 4 = 3.
        const size_t decimatedCount = 2 * (size_t) ((numFrames + decimation - 1) / decimation);
        const size_t blockCount = 2 * (size_t) (numFrames / fingerprintBlock);
        prints.assign (cases.size(), {});

        for (size_t i = 0; i < cases.size(); ++i)
        {
            uint32_t length = 0;
            in.read (reinterpret_cast<char*> (&length), sizeof (length));
            std::string name (length, '\0');
            in.read (name.data(), length);

            // The tests run from left to right and stop at the first failure, so the reads must
            // stay in the order save wrote them.
            if (! in || name != cases[i].name
                || ! readVector (in, prints[i].decimated, decimatedCount)
                || ! readVector (in, prints[i].sumsOfSquares, blockCount)
                || ! readVector (in, prints[i].projections, blockCount))
                return false;
        }

        return true;
    }
}
