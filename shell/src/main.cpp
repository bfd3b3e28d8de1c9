#include "app/run_application.h"
#include "assets/embedded_files.h"

// The program takes no options: its arguments are accepted and ignored.
int main() {
    tolvarin::run_application(tolvarin::web_client_files());
}
