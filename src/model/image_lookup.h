#pragma once

// Finding a school image in imageTable by its id or by its loaded picture,
// over all its slots: unlike FindImageSlot these do not stop at the first
// empty slot. Cost: linear in the 8001 slots.

#include <QtGlobal>

class QImage;
class QString;

namespace qm {

// The lowest slot holding `id`; -1 for id 0 or an id no slot holds.
int FindImageById(qint32 id);
// The lowest slot whose loaded picture is `picture`; -1 for nullptr or a
// picture no slot holds.
int FindImageByHandle(const QImage* picture);
// The lowest slot whose name equals `name`, both stripped of spaces and
// compared without case; -1 for a blank name or a name no slot holds.
int FindImageByName(const QString& name);

}  // namespace qm
