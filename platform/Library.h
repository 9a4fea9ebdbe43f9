#pragma once
// Binding a shared library of the program folder by name, each routine resolved on its
// first call. A missing library or routine throws MissingRoutine; callers decide what
// that means (the start-up probe clears DllsUsable).
#include <QString>
#include <memory>
#include <stdexcept>
#include <string>

class QLibrary;

class MissingRoutine : public std::runtime_error {
 public:
  explicit MissingRoutine(const std::string& what) : std::runtime_error(what) {}
};

class BoundLibrary {
 public:
  // baseName without "lib" and ".so": "korLog", "korSVM".
  explicit BoundLibrary(QString baseName);
  ~BoundLibrary();
  BoundLibrary(const BoundLibrary&) = delete;
  BoundLibrary& operator=(const BoundLibrary&) = delete;

  // Address of the routine; throws MissingRoutine when the library or routine is absent.
  void* routine(const char* name);
  bool isLoaded() const;
  QString filePath() const;
  // Forget the loaded library (tests that remove or replace the file).
  void unload();

  static BoundLibrary& korLog();
  static BoundLibrary& korSVM();

 private:
  QString baseName_;
  std::unique_ptr<QLibrary> library_;
};

// Typed look-up: auto* fn = bindRoutine<decltype(dlltest)>(BoundLibrary::korLog(), "dlltest");
template <typename Fn>
Fn* bindRoutine(BoundLibrary& library, const char* name) {
  return reinterpret_cast<Fn*>(library.routine(name));
}
