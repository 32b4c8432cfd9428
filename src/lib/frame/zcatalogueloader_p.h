#ifndef ZCATALOGUELOADER_P_H
#define ZCATALOGUELOADER_P_H

#include <zw6commons_export.h>

// For the project's own QML plug-in, not an interface for applications (the
// header is not installed).
//
// When another thread brings the library in after the application object
// exists, the catalogues are installed later, by an event posted to the
// application thread. A QML engine loads plug-ins on a loading thread of its
// own and evaluates the first document before that event is delivered, so
// the document would see untranslated texts. Called on the application
// thread, this installs such pending catalogues at once (the posted event
// then does nothing); elsewhere, or when nothing is pending, it does nothing.
ZW6COMMONS_EXPORT void zInstallPendingCatalogues();

#endif
