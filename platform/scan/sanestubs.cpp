// SANE, opened when the scanner worker first calls it (lazylibrary.h). The
// stubs keep SANE's own names and signatures.
#include "lazylibrary.h"

#include <sane/sane.h>

namespace {
// A single loader is shared by every stub; as a function-local static, it is created on the first
// SANE call.
LazyLibrary& Sane()
{
    static LazyLibrary library("libsane.so.1");
    return library;
}
} // namespace

extern "C" {

SANE_Status sane_init(SANE_Int* version, SANE_Auth_Callback authorize)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_init);
    // When the symbol is unavailable, the failure status leaves TSaneSession uninitialised, so it
    // makes no further SANE calls.
    return real ? real(version, authorize) : SANE_STATUS_UNSUPPORTED;
}

void sane_exit()
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_exit);
    // The void stubs simply do nothing without the library.
    if (real)
        real();
}

SANE_Status sane_get_devices(const SANE_Device*** devices, SANE_Bool localOnly)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_get_devices);
    return real ? real(devices, localOnly) : SANE_STATUS_UNSUPPORTED;
}

SANE_Status sane_open(SANE_String_Const name, SANE_Handle* handle)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_open);
    return real ? real(name, handle) : SANE_STATUS_UNSUPPORTED;
}

void sane_close(SANE_Handle handle)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_close);
    if (real)
        real(handle);
}

const SANE_Option_Descriptor* sane_get_option_descriptor(SANE_Handle handle, SANE_Int option)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_get_option_descriptor);
    // A null descriptor lets the option helpers treat every option as absent.
    return real ? real(handle, option) : nullptr;
}

SANE_Status sane_control_option(SANE_Handle handle, SANE_Int option, SANE_Action action, void* value, SANE_Int* info)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_control_option);
    return real ? real(handle, option, action, value, info) : SANE_STATUS_UNSUPPORTED;
}

SANE_Status sane_get_parameters(SANE_Handle handle, SANE_Parameters* parameters)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_get_parameters);
    return real ? real(handle, parameters) : SANE_STATUS_UNSUPPORTED;
}

SANE_Status sane_start(SANE_Handle handle)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_start);
    return real ? real(handle) : SANE_STATUS_UNSUPPORTED;
}

SANE_Status sane_read(SANE_Handle handle, SANE_Byte* data, SANE_Int maxLength, SANE_Int* length)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_read);
    return real ? real(handle, data, maxLength, length) : SANE_STATUS_UNSUPPORTED;
}

void sane_cancel(SANE_Handle handle)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_cancel);
    if (real)
        real(handle);
}

SANE_String_Const sane_strstatus(SANE_Status status)
{
    MORVELL_LAZY_FUNCTION(Sane(), sane_strstatus);
    // A fixed text keeps StatusText from getting a null string.
    return real ? real(status) : "SANE is not installed";
}

} // extern "C"
