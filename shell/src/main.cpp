#include "assets/embedded_files.h"
#include "run_application.h"

// The program takes no options: its arguments are accepted and ignored.
int main() {
    tolvarin::run_application(tolvarin::web_client_files());
}
