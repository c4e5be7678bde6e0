// The floor for the benchmark's wall time: a program that writes the
// 200-byte listing's worth of bytes to standard output in one write and
// exits, with no C run-time at all, started at _start and linked with
// -nostdlib. Only what the kernel costs to start a program and take one
// write is left.
static const char text[200] = {'\n'};

extern "C" [[noreturn]] void _start()
{
#if defined(__x86_64__)
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(1L), "D"(1L), "S"(text), "d"(sizeof text)
                 : "rcx", "r11", "memory");
    asm volatile("syscall" : : "a"(231L), "D"(0L) : "rcx", "r11", "memory");
#elif defined(__aarch64__)
    register long number asm("x8") = 64;
    register long descriptor asm("x0") = 1;
    register const char *bytes asm("x1") = text;
    register unsigned long count asm("x2") = sizeof text;
    asm volatile("svc 0"
                 : "+r"(descriptor)
                 : "r"(number), "r"(bytes), "r"(count)
                 : "memory");
    number = 94;
    descriptor = 0;
    asm volatile("svc 0" : : "r"(number), "r"(descriptor) : "memory");
#endif
    __builtin_unreachable();
}
