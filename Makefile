# The only entry points a person needs: `make run`, `make test`, `make bench`.
JOBS ?= $(shell nproc)
API_BASE_URL ?= https://api.tolvarin.ca/api/v1
# The test build embeds a web client that talks to the service test double on this machine. Another port lets two
# test runs share the machine: `make test TEST_SERVICE_PORT=47900`.
TEST_SERVICE_PORT ?= 47831
TEST_API_BASE_URL := http://127.0.0.1:$(TEST_SERVICE_PORT)/api/v1
export TOLVARIN_SERVICE_PORT := $(TEST_SERVICE_PORT)
# Where scripts/setup had to fetch a Node in the web toolchain's range, every step below runs it before any other.
export PATH := $(CURDIR)/.tools/node/bin:$(PATH)

.PHONY: setup build build-test run test test-unit test-fuzz test-lint test-web test-browser test-e2e bench clean

setup:
	./scripts/setup

build: setup
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTOLVARIN_API_BASE_URL=$(API_BASE_URL)
	cmake --build build -j $(JOBS)

build-test: setup
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVARIN_AUTOMATION=ON \
	  -DTOLVARIN_BUILD_TESTS=ON -DTOLVARIN_API_BASE_URL=$(TEST_API_BASE_URL)
	cmake --build build/test -j $(JOBS)

run: build
	./build/shell/tolvarin

# Every layer runs even when an earlier one fails; the run fails if any did.
test: build-test
	@status=0; \
	$(MAKE) --no-print-directory test-unit || status=1; \
	$(MAKE) --no-print-directory test-fuzz || status=1; \
	$(MAKE) --no-print-directory test-lint || status=1; \
	$(MAKE) --no-print-directory test-web || status=1; \
	$(MAKE) --no-print-directory test-browser || status=1; \
	$(MAKE) --no-print-directory test-e2e || status=1; \
	exit $$status

test-unit:
	ctest --test-dir build/test -L unit --output-on-failure -j $(JOBS)

# Short, seeded fuzzing runs of the code that reads outside input (the file scheme's paths, the bridge's calls).
test-fuzz:
	ctest --test-dir build/test -L fuzz --output-on-failure

# Zero warnings: a warning left standing is a fault that nobody will come back for.
test-lint:
	cd web && npm run --silent lint

test-web:
	cd web && npm run --silent test

test-browser:
	cd web && TOLVARIN_WEB_DIST=$(CURDIR)/build/test/web-dist npm run --silent test:browser

test-e2e:
	ctest --test-dir build/test -L e2e --output-on-failure

bench: build-test
	./bench/run

clean:
	rm -rf build web/dist
