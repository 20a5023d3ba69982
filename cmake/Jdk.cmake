# A machine may hold several JDKs; jni.h, libjvm and javac must all come from the same one.
file(GLOB jdkCandidates /usr/lib/jvm/java-17-openjdk-*)
find_path(ZANDEL_JDK include/jni.h PATHS ${jdkCandidates} ENV JAVA_HOME NO_DEFAULT_PATH REQUIRED
    DOC "Root folder of the JDK")
set(ZANDEL_JAVAC ${ZANDEL_JDK}/bin/javac)

add_library(zandel::jni INTERFACE IMPORTED)
target_include_directories(zandel::jni INTERFACE ${ZANDEL_JDK}/include ${ZANDEL_JDK}/include/linux)

add_library(zandel::jvm SHARED IMPORTED)
set_target_properties(zandel::jvm PROPERTIES IMPORTED_LOCATION ${ZANDEL_JDK}/lib/server/libjvm.so)
