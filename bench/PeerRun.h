#pragma once
// Runs a peer program of a benchmark through the shell and collects what it prints.
#include <cstdio>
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
