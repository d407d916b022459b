// The maker of the live view's windows, installed by the program's entry.
#include "platform/view_window.h"

namespace {

ViewWindowMaker installed_maker = nullptr;

}  // namespace

void install_view_window_maker(ViewWindowMaker maker) { installed_maker = maker; }

std::unique_ptr<ViewWindow> make_view_window() { return installed_maker ? installed_maker() : nullptr; }
