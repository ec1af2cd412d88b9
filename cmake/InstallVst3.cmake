# `cmake --install <build>` copies the VST3 bundle into ~/.vst3. $HOME is read when the install runs, not
# when the project is configured (JUCE's own copy-after-build step would bake it in at configure time).

set(TQ_VST3_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:TorvaneQuellos_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")

install(CODE "
    set(destination \"\$ENV{HOME}/.vst3\")
    file(MAKE_DIRECTORY \"\${destination}\")
    file(REMOVE_RECURSE \"\${destination}/${TQ_PRODUCT_NAME}.vst3\")
    file(COPY \"${TQ_VST3_BUNDLE}\" DESTINATION \"\${destination}\" USE_SOURCE_PERMISSIONS)
    message(STATUS \"Installed: \${destination}/${TQ_PRODUCT_NAME}.vst3\")
")
