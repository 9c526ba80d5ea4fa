#pragma once
// Where the query helper gets its connection from: the database module, attaching on demand.
class TFbConnection;

class TDbConnectionSource {
public:
    virtual ~TDbConnectionSource() = default;
    // Attaches when needed; false when the database cannot be reached (the source has said why).
    virtual bool EnsureConnected() = 0;
    virtual TFbConnection& Connection() = 0;
};
