// tonahost edit: placeholder until the presenter is in.
#include "host/Commands.h"

int RunEdit(const HostOptions&) {
    return ReportFailure("edit is not available yet");
}
