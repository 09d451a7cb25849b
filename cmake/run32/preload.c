/* Preloaded into the i386 Wine that wine32-run.sh runs under qemu-i386 7.2 (Debian 12). Works
 * around four faults of qemu-user that Wine meets:
 *  1. MAP_FIXED_NOREPLACE is treated as a hint (the mapping lands elsewhere instead of failing
 *     with EEXIST); Wine's address-space reservation then degenerates into ~40,000 mmap calls
 *     per process (about a minute of CPU each).
 *  2. The signal context's trap number is always -1, so Wine's fault handlers cannot tell a
 *     page fault from anything else ("Got unexpected trap -1") and exception dispatch breaks.
 *     The handlers Wine installs with SA_SIGINFO are wrapped to fill it in from the signal.
 *  3. The GDT TLS entries of set_thread_area are shared by all threads of a process (on Linux
 *     they are per thread), so every thread's %fs ends up on the TEB of the newest thread.
 *     Refusing Wine's request for a GDT entry makes it give each thread an LDT entry instead.
 *  4. The same sharing hits glibc's own TLS (%gs): any reload of %gs (every sigreturn does
 *     one) gives a thread the TLS block of the newest thread. Each thread is moved here onto an
 *     LDT entry of its own (entries 1..511; Wine then keeps to 512 and above). */
#define _GNU_SOURCE
#include <asm/ldt.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

static void* raw_mmap(void* a, size_t l, int p, int f, int fd, uint64_t off) {
    if (off & 4095) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    return (void*)syscall(SYS_mmap2, a, l, p, f, fd, (unsigned long)(off >> 12));
}
static void* fixed_mmap(void* a, size_t l, int p, int f, int fd, uint64_t off) {
    if ((f & MAP_FIXED_NOREPLACE) && !(f & MAP_FIXED)) {
        void* r = raw_mmap(a, l, p, f & ~MAP_FIXED_NOREPLACE, fd, off);
        if (r == MAP_FAILED || r == a)
            return r;
        syscall(SYS_munmap, r, l);
        errno = EEXIST;
        return MAP_FAILED;
    }
    return raw_mmap(a, l, p, f, fd, off);
}
void* mmap64(void* a, size_t l, int p, int f, int fd, off64_t off) {
    return fixed_mmap(a, l, p, f, fd, (uint64_t)off);
}
void* mmap(void* a, size_t l, int p, int f, int fd, off_t off) {
    return fixed_mmap(a, l, p, f, fd, (uint64_t)(uint32_t)off);
}

typedef void (*info_handler)(int, siginfo_t*, void*);
static info_handler handlers[65];

static int trap_for(int sig, const siginfo_t* si) {
    switch (sig) {
    case SIGSEGV:
        return si->si_code == SI_KERNEL ? 13 : 14; /* #GP : #PF */
    case SIGBUS:
        return si->si_code == BUS_ADRALN ? 17 : 14;
    case SIGILL:
        return 6; /* #UD */
    case SIGFPE:
        return si->si_code == FPE_INTDIV ? 0 : si->si_code == FPE_INTOVF ? 4 : 16;
    case SIGTRAP:
        return si->si_code == TRAP_TRACE ? 1 : 3;
    default:
        return -1;
    }
}
static void wrapper(int sig, siginfo_t* si, void* ctx) {
    ucontext_t* uc = ctx;
    if (uc) {
        greg_t* g = uc->uc_mcontext.gregs;
        if ((int)g[REG_TRAPNO] == -1)
            g[REG_TRAPNO] = trap_for(sig, si);
        /* qemu stores 16-bit selectors and leaves the upper halves as garbage */
        g[REG_CS] &= 0xffff;
        g[REG_SS] &= 0xffff;
        g[REG_DS] &= 0xffff;
        g[REG_ES] &= 0xffff;
        g[REG_FS] &= 0xffff;
        g[REG_GS] &= 0xffff;
    }
    handlers[sig](sig, si, ctx);
}
static int wants_wrap(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP;
}
int sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
    static int (*real)(int, const struct sigaction*, struct sigaction*);
    if (!real)
        real = (int (*)(int, const struct sigaction*, struct sigaction*))dlsym(RTLD_NEXT, "sigaction");
    info_handler prev = (sig > 0 && sig < 65) ? handlers[sig] : 0;
    int rc;
    if (act && wants_wrap(sig) && (act->sa_flags & SA_SIGINFO) && act->sa_sigaction) {
        struct sigaction copy = *act;
        handlers[sig] = act->sa_sigaction;
        copy.sa_sigaction = wrapper;
        rc = real(sig, &copy, old);
    } else {
        if (act && sig > 0 && sig < 65)
            handlers[sig] = 0;
        rc = real(sig, act, old);
    }
    if (rc == 0 && old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == wrapper && prev)
        old->sa_sigaction = prev;
    return rc;
}

long syscall(long n, ...) {
    static long (*real)(long, ...);
    va_list ap;
    long a[6];
    va_start(ap, n);
    for (int i = 0; i < 6; i++)
        a[i] = va_arg(ap, long);
    va_end(ap);
    if (n == SYS_set_thread_area && a[0] && (int)((struct user_desc*)a[0])->entry_number == -1) {
        errno = ENOSYS;
        return -1;
    }
    if (!real)
        real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return real(n, a[0], a[1], a[2], a[3], a[4], a[5]);
}

#define GS_LDT_FIRST 1
#define GS_LDT_LAST 511
static pthread_mutex_t gs_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_mutex_t create_lock = PTHREAD_MUTEX_INITIALIZER;
static unsigned char gs_used[GS_LDT_LAST + 1];
static pthread_key_t gs_key;
static int gs_ready;
static unsigned short gdt_gs_sel; /* glibc's own TLS selector (GDT entry) */

static long raw_syscall3(long n, long a, long b, long c) {
    static long (*real)(long, ...);
    if (!real)
        real = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return real(n, a, b, c);
}
static unsigned short get_gs(void) {
    unsigned short gs;
    __asm__ volatile("movw %%gs,%0" : "=r"(gs));
    return gs;
}
static void set_gs(unsigned short sel) {
    __asm__ volatile("movw %0,%%gs" ::"r"(sel) : "memory");
}
static unsigned gs_base(void) {
    unsigned b;
    __asm__ volatile("movl %%gs:0,%0" : "=r"(b));
    return b;
}
static void tls_desc(struct user_desc* d, int idx, unsigned base) {
    memset(d, 0, sizeof *d);
    d->entry_number = idx;
    d->base_addr = base;
    d->limit = 0xfffff;
    d->seg_32bit = 1;
    d->limit_in_pages = 1;
    d->useable = 1;
}

/* Moves the calling thread's %gs (still a GDT selector with the right cached base) onto an
 * LDT entry of its own; returns the entry or 0. */
static int gs_to_ldt(void) {
    int idx;
    if (get_gs() & 4)
        return 0;
    unsigned base = gs_base();
    pthread_mutex_lock(&gs_lock);
    for (idx = GS_LDT_FIRST; idx <= GS_LDT_LAST && gs_used[idx]; idx++) {
    }
    if (idx <= GS_LDT_LAST)
        gs_used[idx] = 1;
    pthread_mutex_unlock(&gs_lock);
    if (idx > GS_LDT_LAST)
        return 0;
    struct user_desc d;
    tls_desc(&d, idx, base);
    if (raw_syscall3(SYS_modify_ldt, 0x11, (long)&d, sizeof d) != 0) {
        pthread_mutex_lock(&gs_lock);
        gs_used[idx] = 0;
        pthread_mutex_unlock(&gs_lock);
        return 0;
    }
    set_gs((unsigned short)((idx << 3) | 7));
    return idx;
}
static void gs_release(void* v) {
    int idx = (int)(long)v;
    if (idx <= 0)
        return;
    pthread_mutex_lock(&gs_lock);
    gs_used[idx] = 0;
    pthread_mutex_unlock(&gs_lock);
}
__attribute__((constructor)) static void gs_init(void) {
    if (getenv("QEMU_SHIM_NO_GS"))
        return;
    gdt_gs_sel = get_gs();
    if (gdt_gs_sel & 4)
        return;
    pthread_key_create(&gs_key, gs_release);
    gs_ready = 1;
    gs_to_ldt(); /* the main thread keeps its entry */
}
struct gs_start {
    void* (*fn)(void*);
    void* arg;
};
static void* gs_trampoline(void* p) {
    struct gs_start st = *(struct gs_start*)p;
    free(p);
    int idx = gs_to_ldt();
    if (idx)
        pthread_setspecific(gs_key, (void*)(long)idx);
    return st.fn(st.arg);
}
int pthread_create(pthread_t* t, const pthread_attr_t* a, void* (*fn)(void*), void* arg) {
    static int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    if (!real)
        real = (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT,
                                                                                          "pthread_create");
    if (!gs_ready)
        return real(t, a, fn, arg);
    struct gs_start* st = malloc(sizeof *st);
    if (!st)
        return EAGAIN;
    st->fn = fn;
    st->arg = arg;
    /* glibc gives the child the GDT entry named by the parent's %gs: put the parent back on
     * that entry (pointing at its own TLS) for the call, with signals blocked so that nothing
     * reloads %gs meanwhile. */
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_mutex_lock(&create_lock);
    unsigned short mine = get_gs();
    if (mine & 4) {
        struct user_desc d;
        tls_desc(&d, gdt_gs_sel >> 3, gs_base());
        raw_syscall3(SYS_set_thread_area, (long)&d, 0, 0);
        set_gs(gdt_gs_sel);
    }
    int rc = real(t, a, gs_trampoline, st);
    if (mine & 4)
        set_gs(mine);
    pthread_mutex_unlock(&create_lock);
    pthread_sigmask(SIG_SETMASK, &old, NULL);
    if (rc)
        free(st);
    return rc;
}
