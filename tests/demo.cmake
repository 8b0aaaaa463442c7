# The demo game's tests: the loop logic's unit tests link its library, and
# the end-to-end run starts the real program on a private X server.
target_link_libraries(test_DemoLoop PRIVATE quimbara_demo_loop)
