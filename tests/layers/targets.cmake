# The layer check's data for a two-library tree: High links Low. With
# KL_WITH_BAD, Low also compiles low/Bad.cpp, which includes a header of High.
set(KL_TARGETS "Low;High")
set(KL_CLOSURE_Low "Low")
set(KL_CLOSURE_High "High;Low")
set(KL_FILES_Low "low/Low.cpp;low/Low.h")
if(KL_WITH_BAD)
  list(APPEND KL_FILES_Low "low/Bad.cpp")
endif()
set(KL_FILES_High "high/High.cpp;high/High.h")
set("KL_HEADER_low/Low.h" "Low")
set("KL_HEADER_high/High.h" "High")
set("KL_FOLDER_low" "Low")
set("KL_FOLDER_high" "High")
