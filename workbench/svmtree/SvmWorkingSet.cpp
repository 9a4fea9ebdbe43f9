#include "workbench/svmtree/SvmWorkingSet.h"

#include "workbench/setup/formRarorOze.h"

#include <QObject>

namespace {
constexpr const char* kHolderName = "svmWorkingSet";

class WorkingSetHolder : public QObject {
 public:
  explicit WorkingSetHolder(QObject* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kHolderName)); }
  SvmWorkingSet set;
};
}  // namespace

SvmWorkingSet& svmWorkingSet(formRarorOze& w) {
  auto* holder = dynamic_cast<WorkingSetHolder*>(
      w.findChild<QObject*>(QString::fromLatin1(kHolderName), Qt::FindDirectChildrenOnly));
  if (!holder) holder = new WorkingSetHolder(&w);
  return holder->set;
}
