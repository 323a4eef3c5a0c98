#pragma once
// libsecret (with GIO and GObject, which it brings) is opened when the secret
// store is first used, not at program start (lazylibrary.h).

// Whether libsecret could be opened (opening it if not yet tried).
bool SecretLibraryLoaded();
