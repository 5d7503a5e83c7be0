#pragma once

// The web kind "w" in the output registry and the web window's operations:
// `startwww` with an address number, the manual start with the address typed
// on the page "WWW", the web stop and the close.

#include "output_operations.h"

namespace kadrel {

class Fields;
class SiteWindow;

class SiteOutput : public OutputOperations {
public:
    SiteOutput(Fields &fields, SiteWindow &window) : m_fields(fields), m_window(window) {}

    // A plan line shows its numbered address; a start by hand the manual one.
    void start(const OutputStart &request) override;
    // The web stop, held or not.
    void stop(Hold hold) override;

    // The today address of number (a field that does not exist gives an empty address).
    void startwww(const QString &number);
    // key::WebShowButton and key::WebViewButton: the address of key::WebManualAddress.
    void startManual();

private:
    Fields &m_fields;
    SiteWindow &m_window;
};

} // namespace kadrel
