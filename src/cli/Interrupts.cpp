// SIGINT, SIGTERM and SIGHUP are taken by a thread of their own rather than by a
// handler that interrupts whatever runs: that thread ends LibreOffice's process group
// and removes the temporary files and folders (which the program registers while they
// exist), then lets the signal end the program as it would have. Outputs are renamed
// into place only when complete, so a previous output stays as it was. A signal that
// the program was started ignoring (nohup, a shell's background job) stays ignored.
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "Cli.h"
#include "documents/TempFiles.h"

namespace varnel::cli {

void HandleInterrupts() {
    sigset_t set = InterruptSignals();
    bool any = false;
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sigismember(&set, sig) != 1) continue;
        struct sigaction inherited {};
        if (sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) sigdelset(&set, sig);
        else any = true;
    }
    if (!any) return;
    // Blocked here before any other thread starts, so every thread inherits it and
    // only the waiting thread receives these signals.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int sig = 0;
        while (sigwait(&set, &sig) != 0) {
        }
        AbandonTemporaries();
        const char message[] = "varnel-convert: interrupted; the output being written was not put in place and temporary files were removed\n";
        (void)!::write(STDERR_FILENO, message, sizeof message - 1);
        std::signal(sig, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        ::raise(sig);
        ::_exit(128 + sig);
    }).detach();
}

}  // namespace varnel::cli
