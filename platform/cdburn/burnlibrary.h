#pragma once
// libburn and libisofs are process-wide: started by the first burner object
// and kept to the end of the process. Their messages are queued, not printed, and read back
// as the error text of a failed step.
#include <QString>

class BurnLibraries {
public:
    BurnLibraries();
    ~BurnLibraries();
    BurnLibraries(const BurnLibraries&) = delete;
    BurnLibraries& operator=(const BurnLibraries&) = delete;

    bool ok() const { return m_ok; }
    // The first queued error of either library (empty if none); the
    // queues are emptied.
    static QString takeErrors();
    // Empties both queues, so a later error text belongs to the current step.
    static void discardMessages() { takeErrors(); }

private:
    bool m_ok = false;
};
