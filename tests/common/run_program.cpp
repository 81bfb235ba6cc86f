/*
 * Starts a program with fork and execvp, using temporary files as its three standard streams. With
 * files instead of pipes the child can print any amount while the parent simply waits, as there is
 * no pipe buffer to fill. RunPython and RunKilledAt only build an argument list and leave the
 * running to RunProgram.
 */
#include "tests/common/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace testing_support {

namespace {

// Takes over the file and closes it. The rewind is needed because the child shares the file offset
// and leaves it at the end of its output.
std::string ReadBack(FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& working_folder,
                         const std::string& input) {
  ProgramResult result;
  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  if (in == nullptr || out == nullptr || err == nullptr || argv.empty()) return result;
  std::fwrite(input.data(), 1, input.size(), in);
  std::fflush(in);
  // The child inherits this offset; without the rewind its input would begin at the end of the
  // text.
  std::rewind(in);
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which must stay unchanged until the exec.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Exit code 126 means the working folder could not be entered, 127 below that the program
    // could not be started.
    if (!working_folder.empty() && chdir(working_folder.c_str()) != 0) _exit(126);
    dup2(fileno(in), STDIN_FILENO);
    dup2(fileno(out), STDOUT_FILENO);
    dup2(fileno(err), STDERR_FILENO);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  // If fork fails, the result keeps exit code -1 and signal 0.
  if (pid > 0 && waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  }
  std::fclose(in);
  result.out = ReadBack(out);
  result.err = ReadBack(err);
  return result;
}

ProgramResult RunPython(const std::string& script, const std::vector<std::string>& args,
                        const std::string& working_folder, const std::string& python) {
  std::vector<std::string> argv = {python, "-X", "utf8", "-c", script};
  // With -c, the first of these arguments is sys.argv[1] in the script.
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, working_folder);
}

KilledRun RunKilledAt(const std::vector<std::string>& argv, const std::string& syscalls, int nth,
                      const std::string& working_folder, const std::string& input) {
  // strace ends itself with the signal that killed its traced program.
  std::vector<std::string> traced = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscalls,
                                     "-e", "inject=" + syscalls + ":signal=KILL:when=" + std::to_string(nth), "--"};
  traced.insert(traced.end(), argv.begin(), argv.end());
  KilledRun run;
  run.result = RunProgram(traced, working_folder, input);
  run.killed = run.result.signal == SIGKILL;
  return run;
}

}  // namespace testing_support
