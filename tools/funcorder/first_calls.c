// Linked into a build compiled with -finstrument-functions: notes every
// function of the executable the first time it runs, in that order, and
// writes the list to $QM_FIRST_CALLS_DIR/<pid> (offsets from the start of the
// executable, in hex) every few tenths of a second, so that a process that is
// killed, as the benchmarks end theirs, still leaves its list.
// scripts/order_functions.sh turns the lists into the link order.

#define _GNU_SOURCE
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#define NO_HOOK __attribute__((no_instrument_function))

// Open addressing on the function's address; far more slots than the
// executable has functions, so a probe ends within a few steps.
enum { kSlots = 1 << 20 };
static _Atomic(uintptr_t) seen[kSlots];
static uintptr_t firstCalls[kSlots];
static _Atomic unsigned calls;

NO_HOOK void __cyg_profile_func_enter(void* function, void* site) {
    (void)site;
    const uintptr_t address = (uintptr_t)function;
    unsigned slot = (unsigned)((address * 0x9E3779B97F4A7C15ull) >> 40) & (kSlots - 1);
    for (;;) {
        uintptr_t held = atomic_load_explicit(&seen[slot], memory_order_relaxed);
        if (held == address) return;
        if (held == 0) {
            if (atomic_compare_exchange_strong(&seen[slot], &held, address)) {
                const unsigned index = atomic_fetch_add(&calls, 1);
                if (index < kSlots) firstCalls[index] = address;
                return;
            }
            if (held == address) return;
        }
        slot = (slot + 1) & (kSlots - 1);
    }
}

NO_HOOK void __cyg_profile_func_exit(void* function, void* site) {
    (void)function;
    (void)site;
}

NO_HOOK static void WriteList(const char* path, unsigned count) {
    extern const char __executable_start;
    FILE* file = fopen(path, "w");
    if (file == NULL) return;
    for (unsigned i = 0; i < count && i < kSlots; ++i)
        fprintf(file, "%lx\n", (unsigned long)(firstCalls[i] - (uintptr_t)&__executable_start));
    fclose(file);
}

NO_HOOK static void* Writer(void* unused) {
    (void)unused;
    const char* folder = getenv("QM_FIRST_CALLS_DIR");
    if (folder == NULL) return NULL;
    char path[4096];
    snprintf(path, sizeof path, "%s/%d", folder, (int)getpid());
    unsigned written = 0;
    for (;;) {
        usleep(300 * 1000);
        // A slot is filled just after it is counted: a list taken at that
        // moment may end in a zero, which the script skips.
        const unsigned count = atomic_load(&calls);
        if (count == written) continue;
        WriteList(path, count);
        written = count;
    }
    return NULL;
}

NO_HOOK __attribute__((constructor)) static void StartWriter(void) {
    pthread_t thread;
    if (pthread_create(&thread, NULL, Writer, NULL) == 0) pthread_detach(thread);
}
