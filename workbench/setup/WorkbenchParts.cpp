/*
 * Owns the one current parts object, built on first use and never null; installing another
 * destroys it, ending earlier references from workbenchParts().
 */
#include "workbench/setup/WorkbenchParts.h"

namespace {
std::unique_ptr<WorkbenchParts>& installed() {
  static std::unique_ptr<WorkbenchParts> parts = std::make_unique<WorkbenchParts>();
  return parts;
}
}  // namespace

WorkbenchParts& workbenchParts() { return *installed(); }

void setWorkbenchParts(std::unique_ptr<WorkbenchParts> parts) {
  installed() = parts ? std::move(parts) : std::make_unique<WorkbenchParts>();
}
