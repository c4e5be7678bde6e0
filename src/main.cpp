// distinct-digits: list every three-digit number whose digits come from
// 1, 2, 3 and 4 with no digit used twice, three to a line, in ascending order.
//
// The program takes no input: arguments, standard input and the environment
// are all left alone, so the listing is the same wherever it is run.

// The C headers, not <cstdio>: the static Linux programs are built against
// musl, with no C++ library, whose headers assume glibc.
#include <stdio.h>
#include <stdlib.h>

// On Windows the listing goes through the C run-time's own printf, which
// hands each call's text to the console in one write. MinGW-w64's
// libstdc++ switches printf to MinGW's own, which writes to a console a
// character at a time and links in a formatter that makes the program
// several times larger. So on MinGW-w64 each write calls the run-time's
// formatter under its own name: msvcrt's vfprintf, or the entry point that
// UCRT's printf is itself made of. The attribute keeps -Wformat checking
// the formats.
#if defined(__MINGW32__)
#include <stdarg.h>

__attribute__((format(printf, 1, 2))) static int crt_printf(const char *format,
                                                            ...)
{
    va_list arguments;
    va_start(arguments, format);
#if defined(_UCRT)
    const int written = __stdio_common_vfprintf(
        _CRT_INTERNAL_LOCAL_PRINTF_OPTIONS, stdout, format, nullptr, arguments);
#else
    const int written = __ms_vfprintf(stdout, format, arguments);
#endif
    va_end(arguments);
    return written;
}
#define CRT_PRINTF crt_printf
#else
#define CRT_PRINTF printf
#endif

int main()
{
#if !defined(_WIN32)
    // The whole listing goes out in one write, at the end, wherever standard
    // output goes: a terminal, a file or a pipe. glibc would write a
    // terminal a line at a time, and musl decides at its first write, so
    // that to a file or a pipe it would write the first line on its own.
    // BUFSIZ is at least 256 bytes, more than the listing's 200. Windows
    // keeps the C run-time's own buffering.
    static char buffer[BUFSIZ];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
#endif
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
                CRT_PRINTF("%d%d%d     ", hundreds, tens, units);
                ++on_line;
                if (on_line == 3) {
                    CRT_PRINTF("\n");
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
    const bool write_failed = fflush(stdout) != 0 || ferror(stdout) != 0;
    if (fclose(stdout) != 0 || write_failed) {
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
