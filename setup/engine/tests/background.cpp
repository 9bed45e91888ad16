#include "background.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

Background::Background(const std::vector<std::string>& argv)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (auto& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(in[0]);
    close(out[1]);
    input = in[1];
    output = out[0];
    if (spawned != 0) {
        pid = -1;
        throw std::runtime_error("cannot start " + argv.at(0));
    }
}

Background::~Background()
{
    if (pid > 0) Kill();
    if (input >= 0) close(input);
    if (output >= 0) close(output);
}

std::string Background::ReadLine()
{
    std::string line;
    char c;
    while (read(output, &c, 1) == 1 && c != '\n')
        if (c != '\r') line += c;
    return line;
}

int Background::Wait()
{
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int Background::Finish()
{
    close(input);
    input = -1;
    return Wait();
}

void Background::Kill()
{
    kill(-pid, SIGKILL);
    Wait();
}
