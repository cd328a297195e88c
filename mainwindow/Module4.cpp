#include "mainwindow/Module4.h"

#include "mainwindow/ScratchPage.h"
#include "mainwindow/qvzh.h"

namespace Module4 {

void Main() {
    // What a run that was killed or crashed left: its scratch pages become
    // this run's again, its private folder goes.
    ScratchPage::TidyUpAfterEndedRuns();
    platform::FormInstance<qvzh>().Show();
}

}  // namespace Module4
