/*
 * Spawns a program with posix_spawn, with its standard input from /dev/null and its standard
 * output and error on two close-on-exec pipes. Both pipes are then read with poll until the child
 * closes them or a deadline passes. FileDescriptor and Pipe own the descriptors, so every return
 * path closes them. The parent drops its write ends right after spawning, so end of file can
 * arrive. On a timeout the child is killed, and every started child is reaped with waitpid before
 * its exit code or signal is read.
 */
#include "tests/support/ChildProcessRun.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// One end of a pipe, closed when it goes.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    ~FileDescriptor() { reset(); }
    FileDescriptor (const FileDescriptor&) = delete;
    FileDescriptor& operator= (const FileDescriptor&) = delete;

    int get() const { return fd; }

    // Closes any descriptor already held before taking the new one, so reset() with no argument
    // just closes.
    void reset (int newFd = -1)
    {
        if (fd >= 0)
            close (fd);

        fd = newFd;
    }

private:
    int fd = -1;
};

struct Pipe
{
    FileDescriptor readEnd;
    FileDescriptor writeEnd;

    // Both ends close on exec, so a child keeps only the ends it is given.
    bool open()
    {
        int ends[2];

        // O_CLOEXEC is set in the same call that makes the pipe, so no gap exists in which a spawn
        // could inherit the ends unflagged.
        if (pipe2 (ends, O_CLOEXEC) != 0)
            return false;

        readEnd.reset (ends[0]);
        writeEnd.reset (ends[1]);
        return true;
    }
};

class SpawnActions
{
public:
    SpawnActions() { posix_spawn_file_actions_init (&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy (&actions); }
    SpawnActions (const SpawnActions&) = delete;
    SpawnActions& operator= (const SpawnActions&) = delete;

    posix_spawn_file_actions_t actions;
};

// Reads both pipes until each is at its end, or the deadline passes; true when both ended.
bool readUntilClosed (int outFd, int errFd, std::string& out, std::string& err,
                      std::chrono::steady_clock::time_point deadline)
{
    pollfd fds[2] = { { outFd, POLLIN, 0 }, { errFd, POLLIN, 0 } };
    std::string* sinks[2] = { &out, &err };
    int stillOpen = 2;

    while (stillOpen > 0)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (
            deadline - std::chrono::steady_clock::now());

        // The time left is worked out again on every pass, so repeated wakeups cannot stretch the
        // total wait past the deadline. A poll that times out sets no revents and comes back here
        // to return false.
        if (left.count() <= 0)
            return false;

        if (poll (fds, 2, (int) left.count()) < 0)
        {
            // A signal interrupted poll, so it is tried again with the time that is left.
            if (errno == EINTR)
                continue;

            return false;
        }

        for (int i = 0; i < 2; ++i)
        {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;

            char buffer[4096];
            // A hang-up or error also sets revents; read then returns 0 or fails, and that stream
            // is retired below.
            const auto got = read (fds[i].fd, buffer, sizeof (buffer));

            if (got > 0)
                sinks[i]->append (buffer, (std::size_t) got);
            else if (got == 0 || errno != EINTR)
            {
                fds[i].fd = -1; // poll passes over it from now on
                --stillOpen;
            }
        }
    }

    return true;
}
} // namespace

ChildProcessRun runChildProcess (const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& workingFolder, std::chrono::seconds deadline)
{
    ChildProcessRun run;
    Pipe out, err;

    if (!out.open() || !err.open())
        return run;

    SpawnActions spawn;
    // Descriptor 0 is /dev/null in the child, so a program that reads its input sees end of file
    // at once instead of waiting.
    posix_spawn_file_actions_addopen (&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
    // The actions run in order in the child. The pipe write ends become descriptors 1 and 2, and
    // the dup2 copies do not carry close-on-exec, so only those ends survive the exec.
    posix_spawn_file_actions_adddup2 (&spawn.actions, out.writeEnd.get(), 1);
    posix_spawn_file_actions_adddup2 (&spawn.actions, err.writeEnd.get(), 2);
    // The change of folder happens only in the child, after the dup2 actions, so the parent's
    // working folder stays as it was.
    posix_spawn_file_actions_addchdir_np (&spawn.actions, workingFolder.c_str());

    // argv[0] is the program path itself. posix_spawn does not search PATH, so program must be a
    // path.
    std::vector<char*> argv{ const_cast<char*> (program.c_str()) };

    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));

    argv.push_back (nullptr);
    pid_t pid = 0;
    run.started = posix_spawn (&pid, program.c_str(), &spawn.actions, nullptr, argv.data(), environ) == 0;

    // Only the child writes now: the pipes end when it closes its copies, which it does as it exits.
    out.writeEnd.reset();
    err.writeEnd.reset();

    if (!run.started)
        return run;

    run.finished = readUntilClosed (out.readEnd.get(), err.readEnd.get(), run.out, run.err,
                                    std::chrono::steady_clock::now() + deadline);

    // The child is killed only when reading ran out of time.
    if (!run.finished)
        kill (pid, SIGKILL);

    int status = 0;

    // Reaps every started child, including a killed one, and retries only when a signal interrupts
    // the wait.
    while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }

    // exitCode stays -1 after a timeout, even if the child exited by itself before SIGKILL
    // arrived.
    if (run.finished && WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);

    // A child killed on timeout reports SIGKILL here.
    if (WIFSIGNALED (status))
        run.signal = WTERMSIG (status);

    return run;
}
