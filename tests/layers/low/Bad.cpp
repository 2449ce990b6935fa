// Reaches up a layer.
#include <string>
#include "high/High.h"
#include "low/Low.h"
int Bad() {
  return High();
}
