#pragma once
// winhost check's look at a machine folder as a folder: what in it would lead the host elsewhere.
#include <string>
#include <vector>

namespace winhost::tool {

// One line per problem, each naming the path below DIR and what is wrong with it: a symbolic link
// where the machine keeps a file or folder, a file that is not of the kind it must be (a FIFO or a
// device for a regular file), a record of run/ that names a living process of the host rather than
// one of this machine, a drive that names a host device that is no optical drive. Empty when none.
std::vector<std::string> MachineFolderProblems(const std::string& dir);

}  // namespace winhost::tool
