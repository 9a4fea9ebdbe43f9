#pragma once
// Runs a peer program of a benchmark through the shell and collects what it prints; and
// what every benchmark prints beside its figures so that they can be compared later: the
// peers' versions and BLAS, and peak memory on both sides.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// False when the program could not start, failed, or printed nothing.
inline bool readCommandOutput(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  return pclose(pipe) == 0 && !output.empty();
}

// Writes a Python peer's script to the temporary folder under that name and runs it with
// Debian's Python, behind the given environment assignments; as readCommandOutput.
inline bool runPythonPeer(const std::string& name, const std::string& script, const std::string& environment,
                          std::string& output) {
  const auto scriptFile = std::filesystem::temp_directory_path() / name;
  FILE* py = std::fopen(scriptFile.c_str(), "w");
  if (!py) return false;
  std::fputs(script.c_str(), py);
  std::fclose(py);
  return readCommandOutput(environment + "/usr/bin/python3 '" + scriptFile.string() + "' 2>/dev/null", output);
}

// Threads a peer may use: $KOR_PEER_THREADS, else every core (the engine's pool has them
// too). For the per-core figure run both sides under `taskset -c 0` with KOR_PEER_THREADS=1.
inline int peerThreads() {
  if (const char* v = std::getenv("KOR_PEER_THREADS"); v && std::atoi(v) > 0) return std::atoi(v);
  return 0;  // 0: as many as the peer takes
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
  if (readCommandOutput(peerEnvironment() + "/usr/bin/python3 '" + file.string() + "' 2>/dev/null", out))
    std::printf("peer: %s", out.c_str());
  else
    std::printf("peer: Debian's Python with numpy and %s not found\n", modules.c_str());
}

// R's version, its BLAS and LAPACK, and data.table's version where it is installed.
inline void printRPeerVersions() {
  std::string out;
  const std::string script =
      "cat(R.version.string, '; BLAS', extSoftVersion()[['BLAS']], '; LAPACK', La_library(), "
      "if (requireNamespace('data.table', quietly = TRUE)) paste('; data.table', packageVersion('data.table'), "
      "data.table::getDTthreads(), 'threads') else '', '\\n')";
  if (readCommandOutput(peerEnvironment() + "Rscript -e \"" + script + "\" 2>/dev/null", out))
    std::printf("peer: %s", out.c_str());
  else
    std::printf("peer: Rscript not found\n");
}

// Peak resident memory of this process, and of the largest peer it has waited for, in MiB.
// A child starts from this process's resident size (fork, or exec from a shared address
// space), so the peer figure is never below this process's size when the peer started:
// run a peer under /usr/bin/time -f %M for its own figure (svm_bench does).
inline double ownPeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}
inline double peerPeakMiB() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_maxrss / 1024.0;
}
inline void printPeakMemory() {
  std::printf("peak memory: ours %.0f MiB, largest peer %.0f MiB\n", ownPeakMiB(), peerPeakMiB());
}
