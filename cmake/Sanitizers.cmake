# TQ_SANITIZE=address,undefined or TQ_SANITIZE=thread builds everything with those sanitizers.

set(TQ_SANITIZE "" CACHE STRING "Comma-separated sanitizers (address,undefined or thread)")

if(TQ_SANITIZE)
    add_compile_options(-fsanitize=${TQ_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${TQ_SANITIZE})
endif()
