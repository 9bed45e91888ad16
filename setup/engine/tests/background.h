#pragma once
// A host program that runs beside a test: its standard input and output are pipes of the test, and it
// runs in a process group of its own, so that it can be ended together with everything it started.
#include <sys/types.h>

#include <string>
#include <vector>

class Background {
  public:
    explicit Background(const std::vector<std::string>& argv);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // One line of its standard output, without the line break; empty at its end.
    std::string ReadLine();
    // Closes its standard input and waits for its end; its exit status as RunResult counts it.
    int Finish();
    // Kills its whole process group at once (SIGKILL), as a power cut would end a run, and waits.
    void Kill();

  private:
    int Wait();

    pid_t pid = -1;
    int input = -1;
    int output = -1;
};
