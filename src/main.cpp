// distinct-digits: list every three-digit number whose digits come from
// 1, 2, 3 and 4 with no digit used twice, three to a line, in ascending order.
//
// The program takes no input: arguments, standard input and the environment
// are all left alone, so the listing is the same wherever it is run.

#include <cstdio>
#include <cstdlib>

// On Windows the listing goes through the C run-time's own printf, which
// hands each call's text to the console in one write. MinGW-w64's
// libstdc++ switches printf to MinGW's own, which writes to a console a
// character at a time and links a formatter in that triples the size of
// the program; __ms_printf is the C run-time's printf under its own name.
#if defined(__MINGW32__) && !defined(_UCRT)
#define print __ms_printf
#else
#define print std::printf
#endif

int main()
{
    int on_line = 0; // entries already written on the current line

    // Counting the digits up from the hundreds to the units visits the
    // numbers in ascending order, so the listing needs no sorting.
    for (int hundreds = 1; hundreds <= 4; ++hundreds) {
        for (int tens = 1; tens <= 4; ++tens) {
            for (int units = 1; units <= 4; ++units) {
                if (hundreds == tens || tens == units || units == hundreds) {
                    continue;
                }
                // Every entry ends in five spaces, the last on a line too.
                print("%d%d%d     ", hundreds, tens, units);
                ++on_line;
                if (on_line == 3) {
                    print("\n");
                    on_line = 0;
                }
            }
        }
    }

    // The writes are not checked one by one: a stream remembers a failed
    // write, and flushing pushes out what is still buffered, so one check
    // here tells whether the whole listing reached standard output. Closing
    // it then reports an error that shows only at close (NFS and disk
    // quotas report some that way). The flush comes first, on its own:
    // msvcrt's fclose, as wine has it, returns success after a failed flush.
    const bool write_failed =
        std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 || write_failed) {
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
