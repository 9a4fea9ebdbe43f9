#pragma once
// Runs a peer program of a benchmark and collects what it prints; and what every benchmark
// prints beside its figures so that they can be compared later: the peers' versions and
// BLAS, and peak memory on both sides.
//
// A child's ru_maxrss starts from its parent's resident size: the kernel records the
// address space a process leaves at exec (a fork's copy, or with vfork and posix_spawn the
// parent's own), so a peer started from a benchmark that holds its data shows at least the
// benchmark's size. Every peer therefore runs under /usr/bin/time (Debian package time),
// which is small when it starts the peer and reports the peer's own peak.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// What one run of a peer gave.
struct PeerRun {
  int exitCode = -1;  // -1: it did not start or did not exit by itself
  std::string output, errors;
  double wallSeconds = 0, processorSeconds = 0;  // processor: user + system of the peer and its children
  double peakMiB = -1;                           // the peer's own peak resident size; -1 unknown
  bool ok() const { return exitCode == 0; }
};

namespace peer_run_detail {
inline double& largestMeasuredPeakMiB() {
  static double peak = -1;
  return peak;
}
inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
inline std::string temporaryFile(const char* tag) {
  std::string name = (std::filesystem::temp_directory_path() / (std::string("korvalen_peer_") + tag + "_XXXXXX")).string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  ::close(fd);
  return name;
}
}  // namespace peer_run_detail

inline std::string shellQuote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command line (/bin/sh -c) under /usr/bin/time; standard output and error are
// kept apart. A measured run's peak counts towards the largest peer printPeakMemory() shows;
// a version query's does not.
inline PeerRun runPeerCommand(const std::string& command, bool measured = true) {
  namespace d = peer_run_detail;
  PeerRun run;
  const std::string out = d::temporaryFile("out"), err = d::temporaryFile("err"), peak = d::temporaryFile("peak");
  if (out.empty() || err.empty() || peak.empty()) return run;
  std::vector<std::string> args;
  const bool timed = ::access("/usr/bin/time", X_OK) == 0;
  if (timed) args = {"/usr/bin/time", "-f", "%M", "-o", peak};
  args.insert(args.end(), {"/bin/sh", "-c", command});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_TRUNC, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid) {
      run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      run.processorSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                             1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
      if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    run.output = d::readWhole(out);
    run.errors = d::readWhole(err);
    // time writes "Command exited with non-zero status N" before the figure when the peer fails.
    if (timed) {
      std::istringstream words(d::readWhole(peak));
      for (std::string word; words >> word;)
        if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos)
          run.peakMiB = std::stod(word) / 1024.0;
    }
    if (measured && run.peakMiB >= 0) d::largestMeasuredPeakMiB() = std::max(d::largestMeasuredPeakMiB(), run.peakMiB);
  }
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  std::filesystem::remove(peak);
  return run;
}

// The same with an argument vector (the program looked up on the path), behind the
// environment prefix given (as peerEnvironment() makes, or empty).
inline PeerRun runPeer(const std::vector<std::string>& args, const std::string& environment = "", bool measured = true) {
  std::string command = "exec " + environment;
  for (const std::string& a : args) command += shellQuote(a) + ' ';
  return runPeerCommand(command, measured);
}

// Standard output of a command line; false when it could not start, failed, or printed
// nothing. The run counts as a peer's (a look-up that does too is small beside any peer).
inline bool readCommandOutput(const std::string& command, std::string& output, bool measured = true) {
  const PeerRun run = runPeerCommand(command, measured);
  output = run.output;
  return run.ok() && !output.empty();
}

// Writes a Python peer's script to the temporary folder under that name and runs it with
// Debian's Python, behind the given environment prefix; standard output as readCommandOutput,
// and the run counts as a measured peer.
inline PeerRun runPythonScript(const std::string& name, const std::string& script, const std::string& environment) {
  const auto scriptFile = std::filesystem::temp_directory_path() / name;
  FILE* py = std::fopen(scriptFile.c_str(), "w");
  if (!py) return {};
  std::fputs(script.c_str(), py);
  std::fclose(py);
  return runPeer({"/usr/bin/python3", scriptFile.string()}, environment);
}
inline bool runPythonPeer(const std::string& name, const std::string& script, const std::string& environment,
                          std::string& output) {
  const PeerRun run = runPythonScript(name, script, environment);
  output = run.output;
  return run.ok() && !output.empty();
}

// Threads a peer may use: $KOR_PEER_THREADS, else every core (the engine's pool has them
// too). For the per-core figure run both sides under `taskset -c 7` with KOR_PEER_THREADS=1.
inline int peerThreads() {
  if (const char* v = std::getenv("KOR_PEER_THREADS"); v && std::atoi(v) > 0) return std::atoi(v);
  return 0;  // 0: as many as the peer takes
}

// The processors this process may run on (taskset), which the engine's pool sizes itself from.
inline int allowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// Processor seconds (user + system) of every thread of this process so far.
inline double ownProcessorSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Put before a peer's command: OpenBLAS where Debian's package is installed (numpy and R
// otherwise take the reference BLAS the alternatives give), without the core-type pins that
// slow a current OpenBLAS, and the thread count of peerThreads().
inline std::string peerEnvironment() {
  std::string env = "env";
  const char* openblas = "/usr/lib/x86_64-linux-gnu/openblas-pthread";
  if (std::filesystem::exists(std::string(openblas) + "/libblas.so.3"))
    env += " -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE LD_LIBRARY_PATH=" + std::string(openblas);
  if (const int t = peerThreads(); t > 0) {
    const std::string n = std::to_string(t);
    env += " OPENBLAS_NUM_THREADS=" + n + " OMP_NUM_THREADS=" + n;
  }
  return env + " ";
}

// The Python peer's versions and BLAS (as threadpoolctl finds it loaded), one line; the
// versions of the further modules named (comma-separated, as imported) too.
inline void printPythonPeerVersions(const std::string& modules = "sklearn") {
  std::string out;
  const std::string script =
      "import sys, importlib, numpy, threadpoolctl\n"
      "numpy.ones(2) @ numpy.ones(2)\n"
      "m = [n.strip() for n in '" + modules + "'.split(',') if n.strip()]\n"
      "v = ''.join(f', {n} {importlib.import_module(n).__version__}' for n in m)\n"
      "b = [f\"{i['internal_api']} {i.get('version')} ({i.get('architecture')}, {i['num_threads']} threads)\" "
      "for i in threadpoolctl.threadpool_info() if i['user_api'] == 'blas']\n"
      "print(f'Python {sys.version.split()[0]}, numpy {numpy.__version__}' + v + ', BLAS ' + (', '.join(b) or 'unknown'))\n";
  const auto file = std::filesystem::temp_directory_path() / "korvalen_peer_versions.py";
  if (FILE* py = std::fopen(file.c_str(), "w")) {
    std::fputs(script.c_str(), py);
    std::fclose(py);
  }
  if (readCommandOutput(peerEnvironment() + "/usr/bin/python3 '" + file.string() + "' 2>/dev/null", out, false))
    std::printf("peer: %s", out.c_str());
  else
    std::printf("peer: Debian's Python with numpy and %s not found\n", modules.c_str());
}

// R's version, its BLAS and LAPACK, and data.table's version and threads where it is
// installed (the threads as a script that calls setDTthreads(KOR_PEER_THREADS) gets them).
inline void printRPeerVersions() {
  std::string out;
  const std::string script =
      "cat(R.version.string, '; BLAS', extSoftVersion()[['BLAS']], '; LAPACK', La_library(), "
      "if (requireNamespace('data.table', quietly = TRUE)) { "
      "data.table::setDTthreads(as.integer(Sys.getenv('KOR_PEER_THREADS', '0'))); "
      "paste('; data.table', packageVersion('data.table'), data.table::getDTthreads(), 'threads') } else '', '\\n')";
  if (readCommandOutput(peerEnvironment() + "Rscript -e \"" + script + "\" 2>/dev/null", out, false))
    std::printf("peer: %s", out.c_str());
  else
    std::printf("peer: Rscript not found\n");
}

// Peak resident memory of this process, and of the largest peer, in MiB: its own, measured
// by /usr/bin/time, for the peers run through runPeerCommand(); else the peak of the
// children waited for, which is never below this process's size when they started.
inline double ownPeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}
inline double peerPeakMiB() {
  if (peer_run_detail::largestMeasuredPeakMiB() >= 0) return peer_run_detail::largestMeasuredPeakMiB();
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_maxrss / 1024.0;
}
inline void printPeakMemory() {
  if (peer_run_detail::largestMeasuredPeakMiB() >= 0)
    std::printf("peak memory: ours %.0f MiB, largest peer %.0f MiB (its own, /usr/bin/time)\n", ownPeakMiB(),
                peerPeakMiB());
  else
    std::printf("peak memory: ours %.0f MiB, largest peer at most %.0f MiB (children's peak, from our size)\n",
                ownPeakMiB(), peerPeakMiB());
}

// One line saying where the figures were taken: the cores allowed, the peer's threads, the load.
inline void printRunConditions() {
  double load[3] = {0, 0, 0};
  if (::getloadavg(load, 3) < 0) load[0] = load[1] = load[2] = -1;
  const int t = peerThreads();
  std::printf("run on %d cores (taskset), peer threads %s, load average %.2f %.2f %.2f\n", allowedCores(),
              t > 0 ? std::to_string(t).c_str() : "all", load[0], load[1], load[2]);
}

// The line bench/pairs.py gathers from each run: ours over the peer's (below 1: ahead), wall
// and processor, with the times they come from.
inline void printRatio(const std::string& what, double ourWall, double ourProcessor, double peerWall,
                       double peerProcessor) {
  std::printf("ratio %s: wall %.3f, processor %.3f (ours %.3f s, %.3f s processor; peer %.3f s, %.3f s processor)\n",
              what.c_str(), peerWall > 0 ? ourWall / peerWall : 0.0,
              peerProcessor > 0 ? ourProcessor / peerProcessor : 0.0, ourWall, ourProcessor, peerWall, peerProcessor);
  std::fflush(stdout);
}

// For a reference that runs inside this process: the resident peak from a point on. Writing
// 5 to clear_refs sets the peak back to the resident size now (Linux 4.0 on); false where
// that is refused, and the peak then stays the process's.
inline bool resetPeakResident() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}
inline double residentMiB(const char* field = "VmHWM:") {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kib = -1;
  while (status >> key) {
    if (key == field) {
      status >> kib;
      break;
    }
    status.ignore(1 << 16, '\n');
  }
  return kib / 1024.0;
}
