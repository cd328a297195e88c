#include "mainwindow/Module4.h"

#include "mainwindow/qvzh.h"

namespace Module4 {

void Main() { platform::FormInstance<qvzh>().Show(); }

}  // namespace Module4
